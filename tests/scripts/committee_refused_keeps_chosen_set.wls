# "New Training" with a committee refused because the committee's test set (the training file's name with
# "t") does not exist leaves iris in place under its network and no fold number (CVFoldNo -1).
start
answer open DATA/iris.dat
click Simple1
set CommEdit "3"
remember
answer open DATA/xor.dat
click TrainingT2
expect message-containing "The committee's test set"
expect unchanged
