# Backpropagation makes NumOfEpochs + 1 passes, the last one past the epochs field: with "Epochs" 0 its one
# pass reads the hidden layers' schedule at epoch 1, so a "to epoch" that is no integer is refused before
# the run, and nothing it keeps has changed.
start
seed 3
check NoGTPBox
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
expect no-message
set EpochEditT2 "0"
set EEdit1 "0.01"
remember
click Backpropagation1
expect message "'0.01' is not a valid integer value in \"to epoch\""
expect unchanged
