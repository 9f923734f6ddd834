# "SVD + Plot" refused by a field the error evaluation reads ("Push w from 0" empty) leaves the surface drawn
# before as it was: the field is read before the new grid is made.
start
set EpochEditT2 "3"
answer open DATA/iris.dat
click TrainingT2
expect no-message
click PlotT2
expect no-message
set LGEdit "10"
set WymEdit ""
remember
click PlotT2
expect message "'' is not a valid floating point value in \"Push w from 0\""
expect unchanged
