# Found by the refusal oracle's sequences. "SMLP crossvalidation" with "F. Expansion" and a count of
# features to add that is no number refused it only after the first fold had replaced the data set.
clock 00:00:10.000 2
start
seed 31000683
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
answer open PCA/WM_weightlab.txt
answer open DATA/xor.dat
answer save cancel
answer ok
answer cancel
click NG_max
set NGBW "3"
click NofM1
click Browser1
select OutTF 0
click Button8
click TrainingT2
answer open DATA/fz_tiny.dat
click ShowWeights1
click NG3D.RepB
click Button1
set HiddenEditT2 "2"
click Backpropagation1
check UpgradeBiasBox
set RankingEdit "1e300"
check AdEVexpButton
click TR3DButton
click TrainLunits1
check FullConn
click RandomLinearInput1
click SaveCurrentWeightstoFile1
click NG_old
click GeneticAlg1
click N2W1
click Button4
set elimdVEdit "1"
answer open cancel
check FExpandBox
click SMLPcrossvalidation1
