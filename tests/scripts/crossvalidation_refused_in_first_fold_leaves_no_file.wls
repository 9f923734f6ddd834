# A crossvalidation whose first fold's trainer refuses before its run begins (here the cross-entropy with
# a "tanh" output layer, which the trainer's run start refuses) is refused whole: the fold files, the
# parameter file and the reports written under the chosen set's prefix are taken back with the rest, for
# "NG crossvalidation", "VSS Crossvalidation" and "VSS+SMLP CV" alike.
clock 00:00:10.000 1
start
seed 5
check NoGTPBox
set EpochEditT2 1
set CVEdit 3
set HiddenEditT2 2
answer open DATA/xor.dat
click TrainingT2
expect no-message
select CurrentClassBox 1
select OutTF 1
check entrBox
clock 00:00:20.000 1

remember
answer open DATA/monk1.dat
click NGcrossvalidation1
expect message-containing "The cross-entropy needs outputs between 0 and 1"
expect unchanged
expect no-file results/monk1_20_trn0.dat
expect no-file results/monk1_20_tst0.dat
expect no-file results/monk1_20_param.txt
expect no-file results/monk1_20_RE.txt

answer open DATA/monk1.dat
click MLPCrossvalidation1
expect message-containing "The cross-entropy needs outputs between 0 and 1"
expect unchanged
expect no-file results/monk1_20_trn0.dat
expect no-file results/monk1_20_param.txt
expect no-file results/monk1_20_RE.txt

answer open DATA/monk1.dat
click Button14
expect message-containing "The cross-entropy needs outputs between 0 and 1"
expect unchanged
expect no-file results/monk1_20_trn0.dat
expect no-file results/monk1_20_param.txt
expect no-file results/monk1_20_RE.txt

# The folds run once the output layer is one the cross-entropy can take.
select OutTF 0
answer open DATA/monk1.dat
click MLPCrossvalidation1
expect no-message
expect file results/monk1_20_trn0.dat
expect file results/monk1_20_param.txt
expect line results/monk1_20_MSR.txt 1 "cv_run= 1"
