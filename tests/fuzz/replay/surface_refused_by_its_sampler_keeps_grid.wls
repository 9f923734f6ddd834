# "SVD + Plot" whose continuous-input error ("WM in Matlab format") does not evaluate the network in place
# (the SMLP structure chosen since) is refused before the grid of the surface drawn before is given up.
# A command sequence of the fuzzer, seed 9151196: its last click is refused ("The network does not fit the
# chosen structure. Create the network again.").
clock 00:00:10.000 2
start
seed 9151196
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
answer open results/fz_out.dat
answer open DATA/iris.dat
answer save results/fz_out.dat
answer cancel
answer cancel
click GTP.ResizeButton
click DeterministicValues
set SelEpochEdit "0"
set MomentumEdit "0"
set NG3D.erEdit ""
set MEdit3 "1.5"
set DeltaEdit "0.5"
set SlopeEdit "1"
click CompareRules1
set HidBEdit "1"
answer open cancel
click GlobalLocal1
set VertEdit "1"
set PopEdit ""
set Form2.MaskEdit1 "3"
set PrunEdit "0.5"
click Form2.Button2
check strbox
click Button8
click Button7
click OPF.Button1
click HRF.Button1
click LNumgrad
click RandomValues
select EForm.c1box 1
updown LT3.UpDown2 up
set PrecEdit1 "0"
click SMLPcrossvalidation1
answer open DATA/iris.dat
click NG3D.SaveButton
click Random1change
set LT2.c2box "abc"
click EForm.Button2
set ThreeDEdit "3"
check CMBox
updown LT3.UpDown2 up
answer save cancel
click N2W1
check A05dEButton
set AepochEdit "10"
uncheck NormCheck
click NG3D.Button1
uncheck TrainingSMLPBox
click Button4
answer open DATA/iris.dat
click PCAbased1
select StepEdit 0
set StopErrorEdit "0"
uncheck ClassBox
click GTP.ResizeButton
click ORF.Button1
set coef_V2Edit "1"
click TrajectoryW1
check SA
select NG3D.TRBox 1
check AccBadCheck
page 5
set ep "3"
click EPSButton
click RandomLinearInput1
click Button5
answer open cancel
click FindPCAMinimum1
click PCAW1
click TrainingT2
answer open results/fz_out.dat
click NG3D.C1
click XNG1
select LT2.c1box 0
set Hid3EditT2 "2"
click SaveCurrentWeightstoFile1
check SMDH1Button
click TR3DButton
select PSEdit 2
check strbox
click OldPlot1
select NG3D.c1box 0
set LxoEdit "0.5"
click NG3D.Button5
select LT3.c1box 3
check strbox
check WMMatlabBox
check S1SMLPButton
click AllNeurons2ch1
set WymEdit "3"
click PlotT2
