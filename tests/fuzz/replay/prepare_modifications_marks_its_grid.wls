# "Prepare Modifications" marks the fine grid it makes as its work, so that no click that made no mark has
# changed a stored result. A command sequence of the fuzzer, seed 15256275.
clock 00:00:10.000 2
start
seed 15256275
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
set LEdit "0"
answer open cancel
answer open DATA/sine.dat
answer save cancel
answer cancel
answer ok
click Backpropagation1
click EvalButton
click SMLP1change
set Hid3EditT2 "2"
click Discrete1change
check LT2.OrgBox
press NG3D 71 385 ctrl
click Button5
answer open cancel
click Backpropagation1
click OnTrainingSet1
click Button14
set fiEdit "0"
set MEdit3 "1e300"
answer open DATA/fz_tiny.dat
select LT3.c2box 3
click Lunits4NClass1
click Button5
answer open DATA/xor.dat
click Discrete1change
click Button8
click SMLP1change
click SMLP1change
click RandomLinearInput1
click TrainingT2
answer open DATA/iris.dat
click Backpropagation1
updown LT3.UpDown2 up
select NG3D.ColorBox1 3
click PlotT2
click Button1
click ORF.Button1
click EPSButton
click ONPButton
set DeltaNGEdit "4"
check RsmallBox
select LT2.TRBox 1
set WSRangeEdit "5.0"
check strbox
click Button4
click Button8
check FullConn
set FCMAEdit "1"
set PrunEdit "0"
