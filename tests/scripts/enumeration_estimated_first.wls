# "NewPlot" and "OldPlot" pass over the whole data set for every one of their 16,777,216 or 43,046,721
# networks. On the L-unit network of iris, whose L-units read every vector's values on every pass, that is
# far beyond the warning limit: the run is estimated and asked first, as New Training asks, and "No" ends
# it with nothing changed (no run log, no hit report, the set and its network as they were).
clock 00:00:10.000 2
start
seed 5
check NoGTPBox
set EpochEditT2 2
answer open DATA/iris.dat
click Simple1
set HiddenEditT2 3
click RandomLinearInput1
expect no-message
check lunitsbox
answer no
click AllNeurons2ch1
expect no-message
expect text Label18 "iris.dat"
expect no-file results/iris_86410_SMLP.txt
expect no-file results/iris_86410_rs-trn.txt
answer no
click OldPlot1
expect no-message
expect no-file results/iris_86410_SMLP.txt
click SaveCurrentWeightstoFile1
expect no-message
expect line results/iris_86410_FinalWeights.txt 1 "1  0  0   0.686200606636703"
expect line results/iris_86410_FinalWeights.txt 20 "2  1  0   0.646654545795172"
