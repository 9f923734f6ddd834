# A refused command leaves the fields of the other windows as they were: the signs and the picked point
# of the error-surface window, the progress window's "Resize", the scale of "Trajectory 3D".
clock 00:00:10.000 1
start
seed 5
set EpochEditT2 4
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
click DetermLinearInput1
click NTButton
expect no-message
check CMBox
click PlotT2
expect no-message
click NG3D.tc1
press NG3D 300 480
expect no-message
expect text NG3D.c1edit "28.88"
expect text NG3D.c2Edit "22.37"
expect text NG3D.erEdit "2.963"

# "SVD + Plot" refused for its vertical range writes no sign.
set L66Edit 0
click PlotT2
expect message "vertical range must be a Number from 1 to 24"
set L66Edit 1
expect text NG3D.c1edit "28.88"
expect text NG3D.c2Edit "22.37"

# "N -> W" of a training that changed no weight: the picked error stays.
set EpochEditT2 0
click NTButton
click N2W1
expect message "Fewer than two weights changed during the training: no 2W surface"
expect text NG3D.erEdit "2.963"

# "New Training" refused for the method writes no "Resize".
expect text GTP.ResizeEdit "1"
set EpochEditT2 6
check TrainingInMatlab
click TrainingT2
expect message "Training Method is set to Matlab. Choose another method."
check S1DT2
expect text GTP.ResizeEdit "1"

# "TR 3D" refused for online backpropagation keeps the window's scale.
set EpochEditT2 4
click NTButton
click PlotT2
click TR3DButton
expect no-message
check LT3.PropBox
check OnlineBP
click TR3DButton
expect message "Online BP 3-D Trajectories not supported"
check BatchBP
expect checked LT3.PropBox
