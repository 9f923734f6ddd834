# "2W" over a network that does not fit the data set in place is refused before it marks its work: the two
# weights it found and the surface window's caption stay. A command sequence of the fuzzer, seed 15256190.
clock 00:00:10.000 2
start
seed 15256190
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
check strbox
set NGBW "2"
answer open cancel
answer open DATA/fz_tiny.dat
answer save results/fz_pic.gif
answer cancel
answer ok
click Button8
click NG_old
click MLPCrossvalidation1
check FullConn
click Button5
answer open DATA/iris.dat
click EvalButton
set StopErrorEdit "0.5"
set ENVEdit ""
set StartWEdit "0.01"
click EPSButton
click Random1change
click TrainingT2
answer open cancel
press EForm 485 166 right
click IRButton
click PlotT2
check SkipCheck
click FindPCAMinimum1
click PCAW1
click BeamSearch1
set MutEdit "3"
select EForm.c1box 5
select HidPerOutEdit 0
set WMepEdit ""
page 2
click Simple1
answer open DATA/iris.dat
click SMLP1change
click TrainLunits1
click SMLPcrossvalidation1
answer open cancel
click N2W1
click NG_old
click ShowWeights1
set TrainingEdit "3"
click WeightForm1.Button2
click NGcrossvalidation1
answer open cancel
click Backpropagation1
click RandomValues
set c1box ""
set NGBW ""
click SMLPcrossvalidation1
answer open DATA/fz_missing.dat
click SMLPcrossvalidation1
check SkipCheck
answer open cancel
click RandomLinearInput1
click Button7
click ShowWeights1
click Button3
click FindPCAMinimum1
