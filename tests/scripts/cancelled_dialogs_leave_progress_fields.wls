# A command whose dialog is cancelled before its work leaves the progress fields as the run before left
# them: "Load Weights from File", "WM Distance", "WM Error" and "SMLP Training" wrote 0 into "Epoch".
start
set EpochEditT2 "3"
answer open DATA/iris.dat
click TrainingT2
expect no-message
expect text ep "3"
remember
answer open cancel
click LoadWeightsfromFile1
expect no-message
expect text ep "3"
expect unchanged
answer open cancel
click Button6
expect no-message
expect text ep "3"
expect unchanged
answer open cancel
click Button7
expect no-message
expect text ep "3"
expect unchanged
answer open cancel
click Button5
expect no-message
expect text ep "3"
expect unchanged
