# The rules of an L-net of logistic units (the default slope) with two hidden units per class: "constant L"
# on iris, then the rules report. The rules are read off the states of the inputs, so they give the class of
# the network's largest output on every vector; the line after them says so, and the line on the intervals
# says how far a printed bound may lie from the network's own. No line says that a vector no rule takes has
# no class: the network gives every vector one (the row "-" of the matrix is empty).
clock 00:00:10.000 2
start
seed 3
set EpochEditT2 1
check NoGTPBox
answer open DATA/iris.dat
click Simple1
set HidPerOutEdit 2
set HidPerOut1Edit 2
set HidPerOut2Edit 2
click TrainLunits1
expect no-message
expect file results/iris_86410_Lconst.txt contains "Logistic units: a vector takes the class of the largest output, the lowest class number among equal ones; away from the printed interval bounds (see the next line) each class rule holds exactly where its output is that one, and one rule holds for every vector"
expect file results/iris_86410_Lconst.txt contains "; each printed bound is the network's own rounded by at most 0.0099, so a value within 0.0099 of a printed bound may lie on the other side of the network's bound, where the network may class it otherwise than the rules"
expect file results/iris_86410_Lconst.txt contains "Rules agree with the network on 150 of 150 vectors"

click OnTrainingSet1
expect no-message
expect line results/iris_86410_RE.txt 15 "[Rules]"
expect line results/iris_86410_RE.txt 19 "Logistic units: a vector takes the class of the largest output, the lowest class number among equal ones; away from the printed interval bounds (see the next line) each class rule holds exactly where its output is that one, and one rule holds for every vector"
expect line results/iris_86410_RE.txt 20 "Interval bounds are in normalised units (F[v]-F_mean)/Std_dev, F_mean and Std_dev those of the training set; name=a_b holds the values strictly between a and b, so a value equal to a bound lies in neither interval next to it; -inf and inf are open ends; each printed bound is the network's own rounded by at most 0.0099, so a value within 0.0099 of a printed bound may lie on the other side of the network's bound, where the network may class it otherwise than the rules"
expect line results/iris_86410_RE.txt 21 "Rules agree with the network on 150 of 150 vectors"
expect line results/iris_86410_RE.txt 28 "   -         0     0     0"

# xor: the units read as steps gave no vector its class; the rules of the largest output give all four.
# They print no bound ("always", "never"), so no line speaks of printed bounds or their rounding.
answer open DATA/xor.dat
click Simple1
click TrainLunits1
expect no-message
click OnTrainingSet1
expect no-message
expect line results/xor_86410_RE.txt 15 "class 0 if    always"
expect line results/xor_86410_RE.txt 16 "class 1 if    never"
expect line results/xor_86410_RE.txt 17 "Logistic units: a vector takes the class of the largest output, the lowest class number among equal ones; each class rule holds exactly where its output is that one, so one rule holds for every vector"
expect line results/xor_86410_RE.txt 18 "Rules agree with the network on 4 of 4 vectors"
expect line results/xor_86410_RE.txt 24 "   -         0     0"
