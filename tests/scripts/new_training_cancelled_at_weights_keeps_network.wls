# "New Training" with "Load W" whose weights dialog is cancelled leaves the trained network on its own
# data set: the set chosen before (xor) is not taken over, and the weights saved next are named after iris.
start
set EpochEditT2 "3"
answer open DATA/iris.dat
click TrainingT2
expect no-message
check LoadWBox
remember
answer open DATA/xor.dat
answer open cancel
click TrainingT2
expect no-message
expect text Label18 "iris.dat"
expect unchanged
