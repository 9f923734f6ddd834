# "MLP Crossvalidation" of the Open menu refused for its folds (10 folds of the 4 vectors of xor) leaves
# no data set in place.
start
remember
answer open DATA/xor.dat
click MLPCrossvalidation1
expect message "Crossvalidation of 4 vectors needs from 2 to 2 folds; 10 folds were asked for."
expect unchanged
