# "New Training" asks for its data set and builds the network before it trains. A refusal that comes
# after the set is read (for the network the fields describe, or for the custom weight order) leaves the
# set of the network in place and the network as they were.
clock 00:00:10.000 1
start
seed 3
check NoGTPBox
set EpochEditT2 1
answer open DATA/iris.dat
click Simple1
set HiddenEditT2 2
click DeterministicValues
expect no-message
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# Cross-entropy with an output function outside 0..1.
check entrBox
select OutTF 1
answer open DATA/monk1.dat
click TrainingT2
expect message "The cross-entropy needs outputs between 0 and 1, and the output transfer function \"tanh\" gives outputs outside 0..1. Choose \"sigmoid\", \"linear (0;1)\" or \"staircase (0;1)\" for the output layer, or clear \"cross-entropy\"."
select OutTF 0
uncheck entrBox
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# The SMLP structure with a hidden layer L3.
check strbox
set Hid3EditT2 2
answer open DATA/monk1.dat
click TrainingT2
expect message "The network has 3 layers, the parameters ask for 4. Create the network again."
set Hid3EditT2 0
check FullConn
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# A custom weight order that is not there.
check CustOrderBox
answer open DATA/monk1.dat
answer open DATA/no_such_order.txt
click TrainingT2
expect message-containing "DATA/no_such_order.txt"
uncheck CustOrderBox
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# A custom weight order of another network (xor's twelve weights).
copy ../data/xor_order.txt DATA/
check CustOrderBox
answer open DATA/monk1.dat
answer open DATA/xor_order.txt
click TrainingT2
expect message-containing "Incorrect number of weights in custom order file"
uncheck CustOrderBox
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"
