# The time estimate of "New Training" with the method "NG" counts what an epoch of the chosen NG rules
# evaluates, each evaluation at what this network's evaluation on this set costs here: breast cancer with
# 4 hidden neurons (134 weights), 400000 epochs of "NG sections" through the signal table (an epoch
# evaluates the grid of about 177 points, each a full pass, and tries each weight once through the
# table) take far longer than the limit of 1 minute on any computer. The long-operation question comes;
# answered No, nothing is trained and nothing changes.
copy ../data/new_training_speed.ini weightlab.ini
clock 00:00:10.000 2
start
seed 7
check NGT2
set EpochEditT2 400000
set WLEdit 1
remember
answer open DATA/breast_cancer.dat
answer no
click TrainingT2
expect no-message
expect no-file results/breast_cancer_86410_InitWeights.txt
expect unchanged
