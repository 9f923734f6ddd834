# "Continue training" ended before its run (VSS in a custom weight order, its order dialog cancelled),
# after "TR EX" moved the weights, trains nothing and leaves the weight norm the 2-D trajectory scales by:
# "TR 2D" drawn again and its "EPS" then write the same PCA/TR.txt as before.
clock 00:00:10.000 2
start
seed 12345
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
set EpochEditT2 12
click Discrete1change
expect no-message
click PlotT2
expect no-message
click Button3
press EForm 400 0 ctrl
click Button2
expect no-message
click TR2DButton
select LT2.TRBox 2
click LT2.Button4
expect no-message
expect file PCA/TR.txt

check CustOrderBox
remember
answer open cancel
click NTButton
expect no-message
click TR2DButton
select LT2.TRBox 2
click LT2.Button4
expect no-message
expect unchanged
