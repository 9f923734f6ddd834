# Found by the refusal oracle's sequences. "2W" read "Point size" only after its work had begun: a text that is no
# number ended it after the surface window had taken the two weights and its caption.
clock 00:00:10.000 2
start
seed 106
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
answer open cancel
answer open cancel
answer save results/fz_w.txt
answer no
answer cancel
click HPF.Button2
click TrainingT2
answer open DATA/fz_one.dat
click Backpropagation1
click Form2.Button2
set Hid3EditT2 "0"
click OnTrainingSet1
click importWMButton
click OldPlot1
select LT3.c3box 3
click RandomSigmoidInteger1
check OldDH2Box
click RandomValues
click Button1
set SlopeEdit "1"
click Simple1
answer open DATA/fz_tiny.dat
click Lunits4NClass1
click TrainLunits1
click NofM1
click Button13
click AllNeurons2ch1
click NG_old
click SMLPcrossvalidation1
answer open cancel
click Button5
check SkipCheck
answer open cancel
click RandomLinearInput1
click Button8
click GlobalthenLocal1
click BeamSearch1
click GTP.ResizeButton
click RandomLinearInput1
click Random1change
select LT2.c2box 4
set HiddenEditT2 "2"
click TrainingT2
answer open DATA/fz_const.dat
click NG_old
check OutsideBox
click NG3D.Button4
check WMWeightLabBox
set sscaleEdit "4"
click Button5
check strbox
set NGBW "2"
answer open cancel
click Button6
answer open cancel
click MLPCrossvalidation1
click LT2.Button3
click Random2changes
set PSEdit ""
click NG_old
click LoadWeightsfromFile1
answer open cancel
select Out2WEdit 0
press NG3D 574 359 right ctrl
updown LT3.UpDown2 down
click ShowWeights1
uncheck OutsideBox
set HidPerOut5Edit "1"
click LT2.Button1
click Simple1
answer open DATA/fz_disc.dat
click Backpropagation1
check DefClassBox
click ShowWeights1
click Backpropagation1
click TR2DButton
check SMstdButton
click WMButton
check DefClassBox
click N2W1
