# "SVD + Plot" refused for "to WM" (9 of a 3-epoch run) leaves the surface window's sign fields c1 and c2
# as they were.
start
set EpochEditT2 "3"
answer open DATA/iris.dat
click Simple1
answer open DATA/iris.dat
click TrainingT2
set WMepEdit "9"
remember
click PlotT2
expect message-containing "to WM must be an Integer"
expect unchanged
