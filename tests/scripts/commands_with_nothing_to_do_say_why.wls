# Commands that found nothing to do used to end without a word: "Continue training" without a data set or
# a network, "SMLP Training" with a feature to shift and no cut-point file, and a surface whose weight
# trajectory has no principal component. Each now says why, and changes nothing. "Trajectory  V" and
# "Trajectory  2W", which have no action, are greyed.
clock 00:00:10.000 2
start
seed 7
expect disabled TrajectoryV1
expect disabled Trajectory2W1
remember
click NTButton
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged

answer open DATA/xor.dat
click Simple1
remember
click NTButton
expect message "No network has been created yet. Create the network first (Create Network), then continue its training."
expect unchanged

# A feature to shift and no cut-point file: the search has no cut point to move.
select CurrentClassBox 1
set ShiftEdit1 0
set DiscrFileEdit "nocuts"
remember
click Button5
expect message-containing "/nocuts.txt does not exist: the shift search moves a cut point read from it."
expect unchanged
set ShiftEdit1 ""
select CurrentClassBox 0

# A training whose weights do not change: the surface has no component to plot.
set EpochEditT2 2
set WMepEdit 2
check NoGTPBox
set HiddenEditT2 2
click RandomLinearInput1
set DeltaEdit "0"
click Discrete1change
remember
click PlotT2
expect message-containing "Error!  EigenValue[0]=0: the weight trajectory of the last training has no principal component"
expect unchanged
