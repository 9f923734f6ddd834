# A logistic SMLP of two units per class on the breast cancer set, discretized into three intervals a
# feature: 3^30 states of its inputs, too many to read the class of each, so the rules read its units as
# steps. The rules report says so with the number of states, and that the count after the rules is the
# training set's.
clock 00:00:10.000 2
start
seed 11
set EpochEditT2 1
set slEdit 3
check NoGTPBox
check sigmoidSMLPButton
set HidPerOutEdit 2
set HidPerOut1Edit 2
answer open DATA/breast_cancer.dat
click Simple1
click SMLP1change
expect no-message
click OnTrainingSet1
expect no-message
expect file results/breast_cancer_86410_RE.txt contains "Logistic units are read as steps: in these rules a unit fires where its weighted sum is above its threshold"
expect file results/breast_cancer_86410_RE.txt contains "They are a step reading of a network too large to read exactly (205891132094649 interval states, more than the 40000 whose class is read one by one): the network itself takes the class of its largest output, also where no rule holds, and may class values otherwise than these rules, on the data and off it; the count below says on how many vectors of the training set they agree, and only of that set"
expect file results/breast_cancer_86410_RE.txt contains " of 569 vectors"
