# "VSS+SMLP CV" refused for the selected neuron (10 of a network of one hidden neuron): the discretized
# training set (results/iris_0_trnd.dat) is left in place of the data set, with a network.
start
set CurrentNeuronBox "10"
remember
answer open DATA/iris.dat
click Button5
expect message "The neuron 10 does not exist: the network has hidden neurons 0 to 0."
expect unchanged
