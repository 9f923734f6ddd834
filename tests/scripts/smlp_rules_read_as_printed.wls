# The lines of a rules report say how its rules and labels read, and the labels keep to them: "Equal
# Distance" labels a value printed as a bound into the interval below it, as its line says; labels that
# only look like intervals get no such line; the class rules are an ordered list, and the line after them
# says so.
clock 00:00:10.000 2
start
set EpochEditT2 2
check NoGTPBox

# Iris, equal widths: sepal_width 3.2 lies on the bound 0.327318 (2.0 + 5 x 0.24 cm): the flower
# 4.7 3.2 1.3 0.2 (the third) lies in the interval below it, "-0.223310_0.327318", and 3.4 above it.
answer open DATA/iris.dat
click Simple1
check EqDistanceButton
click SMLP1change
expect no-message
expect line results/iris_86410_trnd.dat 6 "Feature[2] = sepal_width   discrete  10     _-1.875193  -1.875193_-1.324565  -1.324565_-0.773938  -0.773938_-0.223310  -0.223310_0.327318  0.327318_0.877945  0.877945_1.428573  1.428573_1.979200  1.979200_2.529828  2.529828_  "
expect line results/iris_86410_trnd.dat 14 "-1.429032_-0.994285  -0.223310_0.327318  _-1.228121  _-1.127382       0"
expect line results/iris_86410_trnd.dat 18 "_-1.429032  0.327318_0.877945  _-1.228121  _-1.127382       0"
click OnTrainingSet1
expect no-message
expect file results/iris_86410_RE.txt contains "The class rules are read in order: a vector takes the class of the first rule that holds for it, the lowest class number where rules overlap; where none holds it has no class (the row \"-\" of the confusion matrix); a rule \"never\" holds for no vector"
expect file results/iris_86410_RE.txt contains "name=a_b holds the values a < x <= b and name=a_b_c those a < x <= c, so a value equal to a bound lies in the interval below it"
expect file results/iris_86410_RE.txt contains "Rules agree with the network on 150 of 150 vectors"

# Values "1_2.5", "2.5_4", "4_7" of a set that nothing discretized: values, not intervals; the order of
# the rules is said, the intervals are not.
copy ../data/interval_like_labels.dat DATA/
answer open DATA/interval_like_labels.dat
click Simple1
click SMLP1change
expect no-message
click OnTrainingSet1
expect no-message
expect line results/interval_like_labels_86410_RE.txt 19 "class 0 if    size=1_2.5"
expect line results/interval_like_labels_86410_RE.txt 20 "class 1 if    size=4_7"
expect line results/interval_like_labels_86410_RE.txt 21 "The class rules are read in order: a vector takes the class of the first rule that holds for it, the lowest class number where rules overlap; where none holds it has no class (the row \"-\" of the confusion matrix); a rule \"never\" holds for no vector"
expect line results/interval_like_labels_86410_RE.txt 22 "Rules agree with the network on 6 of 6 vectors"
# The vectors of neither rule are the row "-".
expect line results/interval_like_labels_86410_RE.txt 28 "   -         1     1"
