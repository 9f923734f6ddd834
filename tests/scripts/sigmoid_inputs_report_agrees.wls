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
expect line results/iris_86410_rs-trn.txt 14 "standard accuracy: 0.90667"
expect line results/iris_86410_rs-trn.txt 15 "normalized accuracy: 0.90667"
expect line results/iris_86410_rs-trn.txt 21 "   0         50     0     0"
expect line results/iris_86410_rs-trn.txt 22 "   1         0     37     1"
expect line results/iris_86410_rs-trn.txt 23 "   2         0     13     49"
expect line results/iris_86410_rs-trn.txt 24 "   -         0     0     0"

# The batch task: no "CREATENETWORK" line, so the default scheme; five epochs, four hidden neurons.
clock 00:00:20.000 2
set EpochEditT2 5
set HiddenEditT2 4
answer open tasks.txt
click BatchMode1
expect no-message
expect file results/iris_86420_rs-trn.txt contains "Deterministic Initial Weights, Sigmoid Inputs"
expect line results/iris_86420_rs-trn.txt 14 "standard accuracy: 0.86667"
expect line results/iris_86420_rs-trn.txt 15 "normalized accuracy: 0.86667"
expect line results/iris_86420_rs-trn.txt 21 "   0         50     0     0"
expect line results/iris_86420_rs-trn.txt 22 "   1         0     38     8"
expect line results/iris_86420_rs-trn.txt 23 "   2         0     12     42"
expect line results/iris_86420_rs-trn.txt 24 "   -         0     0     0"
