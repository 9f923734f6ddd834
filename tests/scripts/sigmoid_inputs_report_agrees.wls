# A network with sigmoid inputs is one function in its report: "Random Values" (random initial weights,
# sigmoid inputs) trained by "Determ - 1 change" on iris, and a batch task with the batch's default scheme
# (deterministic initial weights, sigmoid inputs); each "standard accuracy" is the share of the
# confusion matrix's diagonal, and the "normalized accuracy" the mean of its classes' shares.
copy ../data/batch_iris_default_scheme.txt tasks.txt
clock 00:00:10.000 2
start
seed 5
check NoGTPBox
set EpochEditT2 3
answer open DATA/iris.dat
click Simple1
click RandomValues
expect no-message
click Discrete1change
expect no-message
click OnTrainingSet1
expect no-message
expect editor results/iris_86410_rs-trn.txt
expect file results/iris_86410_rs-trn.txt contains "Random Initial Weights, Sigmoid Inputs"
