# A command that asks for its data set and then refuses, for a field or for the network in place, leaves
# the program as it was: the set of the user's network stays in place (Label18, and the name the next saved
# weights take), and so does the network. One case a block: the command's dialog chooses monk1, the
# refusal comes after the set is read, the field is put back, and the iris network is saved again.
clock 00:00:10.000 1
start
seed 3
answer open DATA/iris.dat
click Simple1
set HiddenEditT2 2
click DeterministicValues
expect no-message
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"
check NoGTPBox
set EpochEditT2 1

# "SSA": the network's parameters are read after the set.
set InitEdit -1
answer open DATA/monk1.dat
click Button4
expect message "Initial Weights Range must be a Number from 0 to 9999"
set InitEdit 1
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# The three crossvalidations of the "Open" menu read the parameters after the set.
set InitEdit -1
answer open DATA/monk1.dat
click MLPCrossvalidation1
expect message "Initial Weights Range must be a Number from 0 to 9999"
expect text Label18 "iris.dat"
answer open DATA/monk1.dat
click NGcrossvalidation1
expect message "Initial Weights Range must be a Number from 0 to 9999"
set InitEdit 1
expect text Label18 "iris.dat"
expect no-file results/monk1_10_RE.txt
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# A crossvalidation refused for its folds after the set is read.
set CVEdit 500
answer open DATA/monk1.dat
click SMLPcrossvalidation1
expect message "Crossvalidation of 432 vectors needs from 2 to 216 folds; 500 folds were asked for."
set CVEdit 10
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# "VSS+SMLP CV" (a class chosen) refused for its parameters after the set.
set InitEdit -1
answer open DATA/monk1.dat
click Button14
expect message "Initial Weights Range must be a Number from 0 to 9999"
set InitEdit 1
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# "Compare Rules" and "SMLP Training" (all classes) refused by the SMLP run after the set.
set HidPerOut1Edit 2
answer open DATA/monk1.dat
click CompareRules1
expect message-containing "the same number of hidden neurons for every class"
expect text Label18 "iris.dat"
select CurrentClassBox 0
answer open DATA/monk1.dat
click Button5
expect message-containing "the same number of hidden neurons for every class"
set HidPerOut1Edit 1
select CurrentClassBox 1
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# "Open Batch File": a task whose network the parameters refuse, after its set is read.
copy ../data/batch_monk1_task.txt tasks.txt
set InitEdit -1
answer open tasks.txt
click BatchMode1
expect message-containing "Initial Weights Range must be a Number from 0 to 9999"
set InitEdit 1
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"
