# "New Training" answered "No" at the long-operation question leaves the trained network, its data set and
# every field as they were: the new set is not taken over, the network not built again, no file written.
copy ../data/new_training_speed.ini weightlab.ini
start
set EpochEditT2 "3"
answer open DATA/iris.dat
click TrainingT2
expect no-message
set EpochEditT2 "999999"
set WLEdit "1"
remember
answer open DATA/xor.dat
answer no
click TrainingT2
expect no-message
expect text Label18 "iris.dat"
expect unchanged
