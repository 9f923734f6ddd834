# "WM Error", "WM Distance", "WMD" and "TR EX" read the weight matrix of the last training into the
# network. With "Crossover" checked over the trained standard network they are refused, and the trained
# weights stay as they were: no row of the weight matrix is left in the network.
clock 00:00:10.000 1
start
seed 5
check NoGTPBox
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
set EpochEditT2 3
check MatLabBox
click DeterministicValues
click NTButton
expect no-message
expect file PCA/WM_weightlab.txt
click SaveCurrentWeightstoFile1
expect no-message
expect line results/xor_10_FinalWeights.txt 1 "1  0  0   -3.201809248446689"
expect line results/xor_10_FinalWeights.txt 12 "2  1  2   -0.434313777596624"

check SkipCheck
answer open PCA/WM_weightlab.txt
click Button7
expect message "The network does not fit the chosen structure. Create the network again."
check FullConn
click SaveCurrentWeightstoFile1
expect no-message
expect line results/xor_10_FinalWeights.txt 1 "1  0  0   -3.201809248446689"
expect line results/xor_10_FinalWeights.txt 12 "2  1  2   -0.434313777596624"

check SkipCheck
answer open PCA/WM_weightlab.txt
click Button6
expect message "The network does not fit the chosen structure. Create the network again."
check FullConn
click SaveCurrentWeightstoFile1
expect line results/xor_10_FinalWeights.txt 1 "1  0  0   -3.201809248446689"
expect line results/xor_10_FinalWeights.txt 12 "2  1  2   -0.434313777596624"

check SkipCheck
click Button8
expect message "The network does not fit the chosen structure. Create the network again."
check FullConn
click SaveCurrentWeightstoFile1
expect line results/xor_10_FinalWeights.txt 1 "1  0  0   -3.201809248446689"
expect line results/xor_10_FinalWeights.txt 12 "2  1  2   -0.434313777596624"

# "TR EX" moves the last weights along the components of a surface made for the trained network, to the
# target marked on the 1-D trajectory.
check CMBox
click PlotT2
expect no-message
click Button3
press EForm 400 0 ctrl
expect no-message
check SkipCheck
click Button2
expect message "The network does not fit the chosen structure. Create the network again."
check FullConn
click SaveCurrentWeightstoFile1
expect line results/xor_10_FinalWeights.txt 1 "1  0  0   -3.201809248446689"
expect line results/xor_10_FinalWeights.txt 12 "2  1  2   -0.434313777596624"
