# "Import WM from Matlab" reads every value of WM_matlab.txt before it takes anything over: a value that
# is not a real number ('nan', 1e400) or a row short of the network's weights is refused, and the data
# set, the network, the method, the weight-matrix format and the fields the import fills stay as they were.
clock 00:00:10.000 2
copy ../../DATA/xor.dat DATA/two.DAT
copy ../data/matlab_config.txt PCA/config.txt
start
seed 7
check NoGTPBox
answer open DATA/iris.dat
click Simple1
set HiddenEditT2 3
click DeterministicValues
expect no-message
set EpochEditT2 7
set WMepEdit 5
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_86410_FinalWeights.txt 15 "1  2  4   -1.000000000000000"
expect line results/iris_86410_FinalWeights.txt 27 "2  2  3   -1.000000000000000"

copy ../data/matlab_wm_nan.txt PCA/WM_matlab.txt
click importWMButton
expect message "Error in WM_matlab.txt line 6: nan is not a real number"
expect text Label18 "iris.dat"
expect checked WMWeightLabBox
expect unchecked TrainingInMatlab
expect checked S1DT2
expect value EpochEditT2 = 7
expect value HiddenEditT2 = 3
expect value WMepEdit = 5
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/two_86410_FinalWeights.txt
expect line results/iris_86410_FinalWeights.txt 15 "1  2  4   -1.000000000000000"
expect line results/iris_86410_FinalWeights.txt 27 "2  2  3   -1.000000000000000"

copy ../data/matlab_wm_huge.txt PCA/WM_matlab.txt
click importWMButton
expect message "Error in WM_matlab.txt line 8: 1e400 is not a real number"
expect text Label18 "iris.dat"
expect checked WMWeightLabBox
expect unchecked TrainingInMatlab
expect checked S1DT2
expect value EpochEditT2 = 7
expect value HiddenEditT2 = 3
expect value WMepEdit = 5
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/two_86410_FinalWeights.txt
expect line results/iris_86410_FinalWeights.txt 15 "1  2  4   -1.000000000000000"
expect line results/iris_86410_FinalWeights.txt 27 "2  2  3   -1.000000000000000"

copy ../data/matlab_wm_short_row.txt PCA/WM_matlab.txt
click importWMButton
expect message-containing "Error: Number of Columns in WM_matlab.txt <> NumOfWeights: "
expect text Label18 "iris.dat"
expect checked WMWeightLabBox
expect unchecked TrainingInMatlab
expect checked S1DT2
expect value EpochEditT2 = 7
expect value HiddenEditT2 = 3
expect value WMepEdit = 5
click SaveCurrentWeightstoFile1
expect no-message
expect no-file results/two_86410_FinalWeights.txt
expect line results/iris_86410_FinalWeights.txt 15 "1  2  4   -1.000000000000000"
expect line results/iris_86410_FinalWeights.txt 27 "2  2  3   -1.000000000000000"

# The whole file in order, but the surface the import ends with reports a zero eigenvalue of the epochs
# chosen ("to WM" 5), naming the file the weights came from: the surface refuses the import, and the set,
# the method and the fields stay.
copy ../data/matlab_wm.txt PCA/WM_matlab.txt
click importWMButton
expect message-containing "/PCA/WM_matlab.txt vary in fewer than 2 directions over the epochs chosen"
expect unchecked TrainingInMatlab
expect checked WMWeightLabBox
expect text Label18 "iris.dat"
expect value EpochEditT2 = 7

# With every epoch in the weight matrix the import goes through.
set WMepEdit 12
click importWMButton
expect no-message
expect checked TrainingInMatlab
expect text Label18 "two.DAT"
