# Weights saved by one program and loaded into a fresh one that has built no network: the fresh program
# builds the network New Training and SSA build ("Random Initial Weights, Linear Inputs"), says so, and
# its report gives the accuracy the trained network's own report gave and names the scheme. Before the
# load, "Save Current Weights to File" and "Show Weights" have no network to save: they say so and leave
# the file the first program saved.
copy ../data/new_training_speed.ini weightlab.ini
clock 00:00:10.000 2
start
seed 12345
answer open DATA/iris.dat
click TrainingT2
expect no-message
click OnTrainingSet1
expect line results/iris_86410_rs-trn.txt 2 "Random Initial Weights, Linear Inputs"
expect file results/iris_86410_rs-trn.txt contains "standard accuracy: 0.98000"
expect file results/iris_86410_rs-trn.txt contains "   1         0     48     1"
click SaveCurrentWeightstoFile1
expect no-message
exit

start
answer open DATA/iris.dat
click Simple1
expect no-message
click SaveCurrentWeightstoFile1
expect message "No network has been created yet. Create the network first (Create Network)."
click ShowWeights1
expect message "No network has been created yet. Create the network first (Create Network)."
expect line results/iris_86410_FinalWeights.txt 1 "1  0  0   2.402991721306057"
answer open results/iris_86410_FinalWeights.txt
click LoadWeightsfromFile1
expect message-containing "results/iris_86410_FinalWeights.txt has been loaded into a network of the scheme \"Random Initial Weights, Linear Inputs\": no network had been built"
click OnTrainingSet1
expect line results/iris_86410_rs-trn.txt 2 "Random Initial Weights, Linear Inputs"
expect file results/iris_86410_rs-trn.txt contains "standard accuracy: 0.98000"
expect file results/iris_86410_rs-trn.txt contains "   1         0     48     1"
exit

# New Training with "Load W" in a fresh program trains from the file's weights in the same network.
start
check LoadWBox
answer open DATA/iris.dat
answer open results/iris_86410_FinalWeights.txt
click TrainingT2
expect message-containing "results/iris_86410_FinalWeights.txt has been loaded into a network of the scheme \"Random Initial Weights, Linear Inputs\""
expect line results/iris_86410_InitWeights.txt 1 "1  0  0   2.402991721306057"
exit
