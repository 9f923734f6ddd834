# "VSS+SMLP Results" with a feature file that cannot be opened refuses before the features change: the
# file is read whole before anything is set. A command sequence of the fuzzer, seed 30002006.
clock 00:00:10.000 2
start
seed 30002006
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
answer open DATA/fz_disc.dat
answer open cancel
answer save cancel
answer ok
answer yes
select NG3D.TRBox 0
check chpwr
set NG3D.ThreeDEdit "0"
click NG3D.Button5
check strbox
set NGBW "2"
click BeamSearch1
uncheck NormCheck
click EPSButton
click ORF.Button2
exit
start
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
answer open DATA/fz_disc.dat
click Simple1
click SaveCurrentWeightstoFile1
click NG_max
set c2box "1"
page 4
click GlobalthenLocal1
check UseNG
set DiscrFileEdit "4"
set Hid3EditT2 "0"
click NTButton
click LoadWeightsfromFile1
answer open DATA/fz_tiny.dat
click Button7
set everyWMEdit "1"
check FullConn
click OnTrainingSet1
select OutTF 1
click ShowWeights1
click TrajectoryW1
click RandomLinearInput1
set NG3D.c2box "0"
click NG_old
select HidPerOutEdit 7
check SigmBox
click NofM1
click GTP.Button2
check OnlineBP
answer save PCA/fz_save.txt
check FullConn
click Button13
click GlobalthenLocal1
set PSEdit ""
set NG3D.c2box ""
