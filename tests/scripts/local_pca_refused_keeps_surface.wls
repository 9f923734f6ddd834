# "Local PCA" refused by the error of the network in place (another data set opened since the surface)
# leaves the surface's grid and the segments of the local PCA before as they were: its refusals are asked
# before either changes.
start
set EpochEditT2 "3"
answer open DATA/iris.dat
click TrainingT2
expect no-message
click PlotT2
expect no-message
answer open DATA/xor.dat
click Simple1
expect no-message
remember
click LocalPCA1
expect message "The network does not fit the data set. Create the network again."
expect unchanged
set ESFixedEdit "99"
remember
click LocalPCA1
expect message "ES fixed at epoch 99 is beyond the last epoch 3"
expect unchanged
