# "Global + Local" and "2W" with a staircase of 0 steps are refused by their first evaluation, before they
# mark their work: nothing they keep changes. A command sequence of the fuzzer, seed 15255673.
clock 00:00:10.000 2
start
seed 15255673
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
set MutEdit "1.0"
answer open DATA/iris.dat
answer open DATA/monk1.dat
answer save PCA/fz_save.txt
answer yes
answer no
select HidPerOut2Edit 0
click Random1change
click NG3D.C2
select HidPerOutEdit 6
updown LT3.UpDown4 up
click LT2.Button4
check RbigBox
click PCAV1
click SMLPcrossvalidation1
answer open DATA/iris.dat
click Lunits4NClass1
click Button13
click Backpropagation1
click Discrete1change
set LEdit "0"
click BatchMode1
answer open cancel
select OutBEdit 0
click FindPCAMinimum1
set ORF.SE "0"
click PlotT2
page 4
select OutTF 6
click Button4
click NofM1
updown LT2.UpDown1 down
click GlobalLocal1
click NofM1
click XNG1
check DefClassBox
click ShowWeights1
select OutTF 0
click OldPlot1
click N2W1
set NGBW ""
uncheck NormCheck
click SMLP1change
