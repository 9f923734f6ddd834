# The custom weight order of the variable step search is asked once by a command that trains several
# networks (a crossvalidation's folds, a committee's members, the second run of "max E"), and checked
# against the network its runs will build before the first of them: a cancel or a file for another
# network ends the whole command with nothing changed and no report written.
copy ../data/cv_twelve.dat DATA/
copy ../data/cv_twelve.datt DATA/
copy ../data/xor_order.txt DATA/
copy ../data/xor_order_short.txt DATA/
copy ../data/xor_order_bad.txt DATA/
clock 00:00:10.000 2
start
seed 5
check NoGTPBox
set EpochEditT2 3
set HiddenEditT2 2
set CVEdit 3
check CustOrderBox

# "VSS Crossvalidation" of three folds on the 2-2-2 network of twelve vectors: one order dialog.
answer open DATA/cv_twelve.dat
answer open DATA/xor_order.txt
click MLPCrossvalidation1
expect no-message
expect line results/cv_twelve_86410_MSR.txt 1 "cv_run= 1"
expect file results/cv_twelve_86410_CV.txt contains "TRAINING= "

# A file of another length, or naming a weight the network does not have, ends it before the first fold;
# the set in place (the last fold's test set) stays.
clock 00:00:20.000 2
answer open DATA/cv_twelve.dat
answer open DATA/xor_order_short.txt
click MLPCrossvalidation1
expect message-containing "Incorrect number of weights in custom order file"
expect no-file results/cv_twelve_86420_trn0.dat
expect no-file results/cv_twelve_86420_RE.txt
expect no-file results/cv_twelve_86420_CV.txt
expect no-file results/cv_twelve_86420_MSR.txt
expect no-file results/cv_twelve_86420_param.txt
expect no-file results/cv_twelve_86420_InitWeights.txt
clock 00:00:25.000 2
answer open DATA/cv_twelve.dat
answer open DATA/xor_order_bad.txt
click MLPCrossvalidation1
expect message-containing "xor_order_bad.txt, line 12: layer 2, neuron 2, weight 2 is not a weight of the network"
expect text Label18 "cv_twelve_86410_tst2.dat"
expect no-file results/cv_twelve_86425_CV.txt
expect no-file results/cv_twelve_86425_MSR.txt

# A cancelled order dialog ends it without a word, and without a report of folds that trained nothing.
clock 00:00:30.000 2
answer open DATA/cv_twelve.dat
answer open cancel
click MLPCrossvalidation1
expect no-message
expect no-file results/cv_twelve_86430_trn0.dat
expect no-file results/cv_twelve_86430_CV.txt
expect no-file results/cv_twelve_86430_MSR.txt

# "VSS+SMLP CV" trains every fold's perceptron by the same search: one dialog as well.
clock 00:00:35.000 2
select CurrentClassBox 1
answer open DATA/monk1.dat
answer open DATA/xor_order_short.txt
click Button14
expect message-containing "Incorrect number of weights in custom order file"
expect no-file results/monk1_86435_trn0.dat
expect no-file results/monk1_86435_CV.txt
expect text Label18 "cv_twelve_86410_tst2.dat"
select CurrentClassBox 0

# New Training: the data-set dialog, then the order's, asked once for both runs of "max E".
clock 00:00:40.000 2
check minmax
answer open DATA/cv_twelve.dat
answer open DATA/xor_order.txt
click TrainingT2
expect no-message
expect text Label18 "cv_twelve.dat"
expect text ep "3"
uncheck minmax

# An order for another network than the one New Training would build for the chosen set: refused before
# the set is read, so the set in place, its network and its results prefix stay.
clock 00:00:50.000 2
answer open DATA/iris.dat
answer open DATA/xor_order.txt
click TrainingT2
expect message-containing "Incorrect number of weights in custom order file"
expect text Label18 "cv_twelve.dat"
expect no-file results/iris_86450_InitWeights.txt
clock 00:00:55.000 2
answer open DATA/iris.dat
answer open cancel
click TrainingT2
expect no-message
expect text Label18 "cv_twelve.dat"

# A committee of three: one dialog for its three members.
clock 00:01:00.000 2
set CommEdit 3
answer open DATA/cv_twelve.dat
answer open DATA/xor_order.txt
click TrainingT2
expect no-message
expect file results/cv_twelve_86460_CV.txt contains "      TEST= "
clock 00:01:10.000 2
answer open DATA/cv_twelve.dat
answer open cancel
click TrainingT2
expect no-message
expect no-file results/cv_twelve_86470_CV.txt
expect no-file results/cv_twelve_86470_CVRE.txt
set CommEdit 1

# A run of its own still asks, refuses and trains as before.
answer open DATA/xor_order_short.txt
click Discrete1change
expect message-containing "Incorrect number of weights in custom order file"
answer open DATA/xor_order.txt
click Discrete1change
expect no-message
expect text ep "3"
