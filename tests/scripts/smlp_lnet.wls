# The interval networks of the "SMLP" menu: "constant L" on iris trains the L-net of three equal-width
# intervals per feature and logs its intervals, rules and weights; "merging L" twelve intervals; with
# "Use sorting" "constant L" follows the discrete gradient; "L Num Grad" follows it on the SMLP of monk1.
clock 00:00:10.000 2
start
seed 3
set EpochEditT2 1
check NoGTPBox
expect enabled TrainLunits1
expect enabled Lunits4NClass1
expect enabled LNumgrad

# Without a data set nothing runs.
click TrainLunits1
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."

answer open DATA/iris.dat
click Simple1
click TrainLunits1
expect no-message
expect file results/iris_86410_Lconst.txt contains "LN1[0,0].weight[0]= "
expect file results/iris_86410_Lconst.txt contains "class 0 if"
expect file results/iris_86410_Lconst.txt contains "class 2 if"
# Its logistic units (the default slope) give the class of the largest output, and its rules say where each
# output is that one, exactly but near the printed bounds, which are rounded: every vector agrees.
expect file results/iris_86410_Lconst.txt contains "Logistic units: a vector takes the class of the largest output, the lowest class number among equal ones; away from the printed interval bounds (see the next line) each class rule holds exactly where its output is that one, and one rule holds for every vector"
expect file results/iris_86410_Lconst.txt contains "Rules agree with the network on 150 of 150 vectors"
# The rules state once how their interval bounds read.
expect file results/iris_86410_Lconst.txt contains "Interval bounds are in normalised units (F[v]-F_mean)/Std_dev, F_mean and Std_dev those of the training set; name=a_b holds the values strictly between a and b, so a value equal to a bound lies in neither interval next to it; -inf and inf are open ends"
expect file results/iris_86410_Lconst.txt contains "LN2[3,2].weight[0]= "

# The L-net stays for the reports: the rules report evaluates it by its own pass.
click OnTrainingSet1
expect no-message
expect file results/iris_86410_RE.txt contains "[Rules]"
expect file results/iris_86410_RE.txt contains "Success Rate: "

click Lunits4NClass1
expect no-message
expect file results/iris_86410_Lmerge.txt contains "LN1[0,11].weight[0]="
expect file results/iris_86410_Lmerge.txt contains "class 1 if"
expect file results/iris_86410_Lmerge.txt contains "Interval bounds are in normalised units (F[v]-F_mean)/Std_dev, F_mean and Std_dev those of the training set; name=a_b holds the values strictly between a and b, so a value equal to a bound lies in neither interval next to it; -inf and inf are open ends"

# xor: where the step reading of its units leaves both classes without a rule, the rules of the largest
# output give the network's class (the first of equal outputs) on every vector.
answer open DATA/xor.dat
click Simple1
click TrainLunits1
expect no-message
expect file results/xor_86410_Lconst.txt contains "class 0 if    always"
expect file results/xor_86410_Lconst.txt contains "class 1 if    never"
expect file results/xor_86410_Lconst.txt contains "Rules agree with the network on 4 of 4 vectors"
answer open DATA/iris.dat
click Simple1

check UseNG
click TrainLunits1
expect no-message
expect file results/iris_86410_Lconst.txt contains "i=0"
expect file results/iris_86410_Lconst.txt contains "error = "
uncheck UseNG

# Classes with different numbers of hidden neurons are refused before the log is written, and the refusal
# leaves the L-net of the run before it whole: its report, with the setting put back, still evaluates it,
# and so does the report with the unequal setting still in the fields.
click TrainLunits1
expect no-message
set HidPerOut1Edit 2
click Lunits4NClass1
expect message-containing "the same number of hidden neurons for every class"
click OnTrainingSet1
expect no-message
expect file results/iris_86410_RE.txt contains "Rules agree with the network on "
click TrainLunits1
expect message-containing "the same number of hidden neurons for every class"
set HidPerOut1Edit 1
click OnTrainingSet1
expect no-message
expect file results/iris_86410_RE.txt contains "[Rules]"

# "L Num Grad": the gradient of the SMLP, then its steps within the features, in the run log.
answer open DATA/monk1.dat
click Simple1
click LNumgrad
expect no-message
expect file results/monk1_86410_SMLP.txt contains "i=0"
expect file results/monk1_86410_SMLP.txt contains "error = "
expect file results/monk1_86410_SMLP.txt contains "class 1 if"
