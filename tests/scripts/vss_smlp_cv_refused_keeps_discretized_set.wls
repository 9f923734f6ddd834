# "VSS+SMLP CV" refused for the selected neuron (10 of a network of one hidden neuron) leaves no data set
# and no network in place (not the discretized training set results/iris_0_trnd.dat).
start
set CurrentNeuronBox "10"
remember
answer open DATA/iris.dat
click Button5
expect message "The neuron 10 does not exist: the network has hidden neurons 0 to 0."
expect unchanged
