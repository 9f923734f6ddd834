# "Open Batch File" builds and trains a perceptron in every task: with the "SMLP" connections chosen its
# first task used to end without a word. It now says what to choose, and nothing it keeps has changed: the
# set, the network and the fields are as they were, and no task's report is written.
copy ../data/cv_twelve.dat DATA/
copy ../data/batch_two_tasks.txt tasks.txt
clock 00:00:10.000 2
start
seed 11
check NoGTPBox
set EpochEditT2 3
set HiddenEditT2 2
check strbox
answer open tasks.txt
remember
click BatchMode1
expect message "\"Open Batch File\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
expect no-file results/cv_twelve_86410_rs-trn.txt

# The same with a set and its perceptron in place.
check FullConn
answer open DATA/xor.dat
click Simple1
click RandomLinearInput1
expect no-message
check strbox
answer open tasks.txt
remember
click BatchMode1
expect message "\"Open Batch File\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged

# With the standard connections the tasks run.
check FullConn
answer open tasks.txt
click BatchMode1
expect no-message
expect file results/cv_twelve_86410_rs-trn.txt contains "cv_twelve.dat (training set only)"
