# With "Signals after epoch" checked, the grouping epoch (or the pruning epoch) changes the training set
# during the run. A method that cannot follow such a change is refused before it rebuilds the network,
# trains an epoch or writes a field: the network, the point size and "to WM" stay as they were.
clock 00:00:10.000 1
start
seed 3
set EpochEditT2 3
answer open DATA/iris.dat
click Simple1
set HiddenEditT2 2
click DeterministicValues
expect no-message
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"
check IRBox
set IREdit 1
select PSEdit 2
set WMepEdit 2

# "Beam Search" builds its networks anew and starts its progress plot at point size 1.
click BeamSearch1
expect message "This training method cannot follow a change of the training set during its run, and with \"Signals after epoch\" the grouping epoch 1 would compress the training set. Choose a one-change or two-change method, set the epoch beyond the run's 10 epochs, or clear \"Signals after epoch\"."
expect text PSEdit "3"
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# "(Old-New)/Old".
click NG_old
expect message-containing "This training method cannot follow a change of the training set during its run"
expect text PSEdit "3"
expect value WMepEdit = 2
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# Backpropagation.
click Backpropagation1
expect message-containing "This training method cannot follow a change of the training set during its run"
expect text PSEdit "3"
expect value WMepEdit = 2
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# "(Old-New)/Old if needed".
click OldNewOldifneeded1
expect message-containing "This training method cannot follow a change of the training set during its run"
expect text PSEdit "3"
expect value WMepEdit = 2
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# "(Old-New)/max(Old-New)" with a pruning epoch within the run (the grouping epoch beyond it).
set IREdit 9999
set PrunEdit 2
click NG_max
expect message "This training method cannot follow a change of the training set during its run, and with \"Signals after epoch\" the pruning epoch 2 would prune inputs. Choose a one-change or two-change method, set the epoch beyond the run's 3 epochs, or clear \"Signals after epoch\"."
expect text PSEdit "3"
expect value WMepEdit = 2
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_10_FinalWeights.txt 10 "1  1  4   -1.000000000000000"
expect line results/iris_10_FinalWeights.txt 19 "2  2  2   -1.000000000000000"

# A method that follows the change trains: the grouping epoch compresses the set. So does a method
# that cannot follow it when the epochs are beyond its run.
set IREdit 1
set PrunEdit 9999
click Discrete1change
expect no-message
set IREdit 4
click NG_old
expect no-message
expect text ep "3"

# "NG crossvalidation" would meet the change inside its first fold: refused before any fold file.
set IREdit 1
set CVEdit 3
copy ../data/cv_twelve.dat DATA/
answer open DATA/cv_twelve.dat
click NGcrossvalidation1
expect message-containing "This training method cannot follow a change of the training set during its run"
expect no-file results/cv_twelve_10_trn0.dat
expect no-file results/cv_twelve_10_RE.txt
