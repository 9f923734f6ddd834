# "New Training" whose trainer refuses ends there: with the "SMLP" connections chosen, "Determ - 2 changes"
# refuses the step network New Training built, and New Training does not go on to the Matlab hand-over
# ("PCA in Matlab" checked: no question is asked) nor to a second run ("max E"); the set, the network and
# the fields stay those of the trained perceptron, and no report of the refused run is written.
copy ../data/new_training_speed.ini weightlab.ini
clock 00:00:10.000 2
start
seed 12345
set HiddenEditT2 2
set EpochEditT2 4
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
click Discrete1change
expect no-message

check strbox
check S2DT2
check MatLabBox
remember
answer open DATA/xor.dat
click TrainingT2
expect message "\"Determ - 2 changes\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
expect no-file results/xor_86410_InitWeights.txt
check minmax
remember
answer open DATA/xor.dat
click TrainingT2
expect message-containing "\"Determ - 2 changes\" trains a multilayer perceptron"
expect unchanged
expect no-file results/xor_86410_InitWeights.txt

# With the standard connections the same New Training trains and hands over to Matlab.
check FullConn
uncheck minmax
answer open DATA/xor.dat
answer ok
click TrainingT2
expect question "Training Done. Now calculate PCA in Matlab using provided pca.m (remeber to change directory paths) and press \"OK\" when ready"
expect no-message
expect file results/xor_86410_InitWeights.txt
