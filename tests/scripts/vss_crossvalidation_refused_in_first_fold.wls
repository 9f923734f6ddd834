# "VSS Crossvalidation" checks what its first fold would refuse before the folds begin: a staircase
# (-1;1) output of 0 steps, an empty "Push w from 0". Refused, it writes no fold file or report, and the set and
# the network in place stay as they were.
copy ../data/cv_twelve.dat DATA/
clock 00:00:10.000 1
start
seed 5
check NoGTPBox
set EpochEditT2 1
set CVEdit 3
answer open DATA/iris.dat
click Simple1
set HiddenEditT2 2
click DeterministicValues
expect no-message
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# A staircase (-1;1) of 0 steps for the output layer.
select OutTF 6
set NSEdit 0
answer open DATA/cv_twelve.dat
click MLPCrossvalidation1
expect message "Invalid floating point operation: a staircase of 0 steps; set \"Steps\" to 1 or more"
select OutTF 0
expect text Label18 "iris.dat"
expect no-file results/cv_twelve_10_RE.txt
expect no-file results/cv_twelve_10_trn0.dat
expect no-file results/cv_twelve_10_CV.txt
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/cv_twelve_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# An empty "Push w from 0".
set WymEdit ""
answer open DATA/cv_twelve.dat
click MLPCrossvalidation1
expect message "'' is not a valid floating point value in \"Push w from 0\""
set WymEdit 0
expect text Label18 "iris.dat"
expect no-file results/cv_twelve_10_RE.txt
expect no-file results/cv_twelve_10_trn0.dat
expect no-file results/cv_twelve_10_CV.txt
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/cv_twelve_10_FinalWeights.txt
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"
