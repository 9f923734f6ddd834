# "N of M 4/5" on monk1: the four-layer N-of-M network, its initial weights and the weights trace; a rules
# file only when a unit is split.
clock 00:00:10.000 2
start
seed 3
set EpochEditT2 1
answer open DATA/monk1.dat
click Simple1
expect no-message
click NofM1
expect no-message
expect file results/monk1_86410_InitWeights.txt
expect line results/monk1_86410_wp.txt 1 "1.0.s=  0.00000000000000E+0000"
expect file results/monk1_86410_wp.txt contains "********************************************"
# One sweep of the value weights leaves no unit between "or" and "and" here: no rules file.
expect no-file results/monk1_86410_rf.txt

# Two sweeps on iris (discretized first) leave the class-0 unit between "or" and "and": it is split into a
# conjunction (no feature is active in most vectors here, so it is empty) and an N-of-M part, the value
# weights are searched again, and the rules file holds one line per class, each unit with its N (the
# intervals of a feature that meet as one range), the line on what the intervals mean, and the count of
# the vectors the rules classify as the network does.
set EpochEditT2 2
answer open DATA/iris.dat
click Simple1
expect no-message
click NofM1
expect no-message
expect line results/iris_86410_rf.txt 1 "class 0 if  at least 2 of (sepal_length=_-1.259964_-1.018437_-0.656147_-0.293857, sepal_width=0.327318_0.786174_1.474458_, petal_length=_-1.335752_-1.279104_-1.165809, petal_width=-1.311052_-1.048667)"
expect line results/iris_86410_rf.txt 2 "class 1 if  sepal_width=_-1.278680    or  petal_length=0.080440_0.363678_0.533621_0.703564"
expect line results/iris_86410_rf.txt 3 "class 2 if  petal_length=0.703564_0.930154_1.156745_    or  petal_width=0.788031_0.919223_1.312801"
# The rules form an ordered list, and the line after them says so.
expect line results/iris_86410_rf.txt 4 "The class rules are read in order: a vector takes the class of the first rule that holds for it, the lowest class number where rules overlap; where none holds it has no class (the row \"-\" of the confusion matrix); a rule \"never\" holds for no vector"
# The cut points print with six decimals (petal_length's -1.335752 among them): the line on the intervals
# says by how much at most, since a value on a printed bound may lie on the other side of the cut point
# that labelled it.
expect line results/iris_86410_rf.txt 5 "Interval bounds are in normalised units (F[v]-F_mean)/Std_dev, F_mean and Std_dev those of the training set; name=a_b holds the values a <= x < b and name=a_b_c those a <= x < c, so a value equal to a bound lies in the interval above it; _b is open below and a_ above; each printed bound is the bound the values were labelled by, rounded by at most 5E-7, so a value within 5E-7 of a printed bound may lie in the interval on its other side"
expect line results/iris_86410_rf.txt 6 "Rules agree with the network on 150 of 150 vectors"
