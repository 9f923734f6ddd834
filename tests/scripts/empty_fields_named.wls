# A field that the trainers and reports convert without a check of their own names itself when its text
# is no number, as every checked field does: an empty "Push w from 0" (read by every evaluation), "c3"
# and "Max iteration" (the variable step searches), and "Warn after (min)", checked as a number but read
# as an integer. Each refusal leaves the network as it was.
clock 00:00:10.000 2
start
seed 7
set EpochEditT2 3
check NoGTPBox
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
click RandomLinearInput1
expect no-message
click SaveCurrentWeightstoFile1
expect no-message
expect line results/xor_86410_FinalWeights.txt 1 "1  0  0   0.560680849477649"

set WymEdit ""
click Discrete1change
expect message "'' is not a valid floating point value in \"Push w from 0\""
click Backpropagation1
expect message "'' is not a valid floating point value in \"Push w from 0\""
click NG_old
expect message "'' is not a valid floating point value in \"Push w from 0\""
click OnTrainingSet1
expect message "'' is not a valid floating point value in \"Push w from 0\""
click SaveCurrentWeightstoFile1
expect no-message
expect line results/xor_86410_FinalWeights.txt 1 "1  0  0   0.560680849477649"
set WymEdit "0"

set c3Edit ""
click Discrete1change
expect message "'' is not a valid floating point value in \"c3\""
check InPlaceBox
click Discrete1change
expect message "'' is not a valid floating point value in \"c3\""
uncheck InPlaceBox
set c3Edit "0.1"

set FCMAEdit ""
click Discrete1change
expect message "'   ' is not a valid integer value in \"Max iteration\""
check SMDH1Button
click Discrete1change
expect message "'   ' is not a valid integer value in \"Max iteration\""
check OldDH2Box
set FCMAEdit "4"
click SaveCurrentWeightstoFile1
expect no-message
expect line results/xor_86410_FinalWeights.txt 1 "1  0  0   0.560680849477649"

set WLEdit "0.1"
click Discrete1change
expect message "'0.1' is not a valid integer value in \"Warn after (min)\""
set WLEdit "2"
click Discrete1change
expect no-message
