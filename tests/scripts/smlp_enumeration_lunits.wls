# "NewPlot" with "L-units" checked on a set of continuous, discrete and symbolic features: the enumeration
# builds the L-unit network and judges its candidates by that network's own pass (three vectors, classes
# 0 1 0: the network of zero input weights is a hit, so the eight hits come at once).
copy ../data/lunits_mixed.dat DATA/
clock 00:00:10.000 2
start
seed 3
check lunitsbox
answer open DATA/lunits_mixed.dat
click Simple1
expect no-message
click AllNeurons2ch1
expect no-message
expect text EditSuccess "8 found"
expect file results/lunits_mixed_86410_SMLP.txt contains "N1.b=-10000     N2.b="
expect file results/lunits_mixed_86410_rs-trn.txt contains "NumOfRun: 8"
expect file results/lunits_mixed_86410_rs-trn.txt contains "standard accuracy: 0.00000"
