# "Genetic Alg." refused for the shape of the data set (fz_const read by "VSS+SMLP CV"): the hidden neurons
# per class (HidPerOut) read before the refusal stay.
copy ../../data/fuzz/fz_const.dat DATA/
start
answer open DATA/fz_const.dat
click Button5
expect message-containing "Zero variance of feature"
remember
click GeneticAlg1
expect message-containing "The genetic algorithm evolves a network of 4 inputs"
expect unchanged
