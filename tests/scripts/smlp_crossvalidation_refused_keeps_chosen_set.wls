# "SMLP Crossvalidation" of the Open menu refused for its folds, over an iris network, leaves iris in place
# under its network.
start
answer open DATA/iris.dat
click Simple1
remember
answer open DATA/xor.dat
click SMLPcrossvalidation1
expect message "Crossvalidation of 4 vectors needs from 2 to 2 folds; 10 folds were asked for."
expect unchanged
