# A step method's crossvalidation ("VSS+SMLP CV") whose folds trained marks its work, also where its
# trainer's run did not: its report and fold files are the work's. A command sequence of the fuzzer, seed 30001066.
clock 00:00:10.000 2
start
seed 30001066
set EpochEditT2 "3"
set CVEdit "3"
set PopEdit "16"
set HiddenEditT2 "3"
answer open cancel
answer open DATA/sine.dat
answer save cancel
answer no
answer no
click TR3DButton
click FindPCAMinimum1
click WeightForm1.Button1
check SCBox
set modWEdit "0.01"
updown LT3.UpDown3 up
click ONPButton
set NG3D.ColorBox1 "0"
set HidPerOut5Edit "1"
check autoES
set c2box "1"
set HiddenEditT2 "2"
press NG3D 365 349 right ctrl
check SMDH1Button
check BigBlackBox
check InPlaceBox
select EachEHBox 1
click TrainingT2
answer open cancel
check Add1Box
click Button5
answer open DATA/monk1.dat
click Button8
click FindPCAMinimum1
click CompareDirections1
click PlotT2
check EqDistanceButton
select ErrrBox 9
press EForm 283 416 right ctrl
check DH1Button
click WeightForm0.Button2
click Button5
answer open DATA/fz_one.dat
click DeterministicValues
click Button8
click ShowWeights1
click Button14
set EEdit1 "2"
answer open DATA/fz_tiny.dat
click Button7
