# A batch task that would be refused once it is read (its data set missing, a value its training
# refuses) is refused before its first line is applied: it ends the batch and leaves the fields its lines
# set, the data set in place and its name (the next saved weights keep it), and the network as the tasks
# before it left them.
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
expect text SlopeEdit "1"
expect text HidBEdit "0.5"

# A data set that is not there, after a slope line.
copy ../data/batch_missing_set.txt tasks.txt
answer open tasks.txt
click BatchMode1
expect message-containing "/DATA/NOT_THERE.DAT"
expect text SlopeEdit "1"
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/NOT_THERE_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# A slope the network's parameters would refuse, on monk1: the file is refused as it is read.
copy ../data/batch_slope_refused.txt tasks.txt
answer open tasks.txt
click BatchMode1
expect message-containing "tasks.txt, line 4: slope must be a Number from 0 to 9999, not 50000"
expect text SlopeEdit "1"
expect text HidBEdit "0.5"
expect text Label18 "iris.dat"
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/monk1_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# The second task's data set is not there: the first task keeps what it did, the second's slope is not
# applied.
copy ../data/batch_second_task_missing.txt tasks.txt
answer open tasks.txt
click BatchMode1
expect message-containing "/DATA/NOT_THERE.DAT"
expect file results/xor_10_rs-trn.txt
expect text SlopeEdit "1"
expect text Label18 "xor.dat"

# The same after a step-network task, whose run does not go through the progress record: the first task's
# data set and network stay, the second's slope is not applied.
copy ../data/batch_smlp_then_missing.txt tasks.txt
answer open tasks.txt
click BatchMode1
expect message-containing "/DATA/NOT_THERE.DAT"
expect text SlopeEdit "1"
expect text Label18 "monk1.dat"
