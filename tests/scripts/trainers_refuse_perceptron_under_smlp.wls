# The trainers of the network in place with a trained perceptron there and the "SMLP" connections chosen:
# every evaluation of their run would read the perceptron as a step network, so each refuses before its
# run, naming itself, and nothing it keeps has changed. With the "Standard" connections they train it.
start
seed 3
answer open DATA/iris.dat
click Simple1
expect no-message
click RandomLinearInput1
expect no-message
set EpochEditT2 2
check NoGTPBox
click Random1change
expect no-message
check strbox
remember
click NG_max
expect message "\"(Old-New)/max(Old-New)\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click NG_old
expect message "\"(Old-New)/Old\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click deltaW01
expect message "\"delta W --> 0\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click GlobalthenLocal1
expect message "\"Global then Local\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click GlobalLocal1
expect message "\"Global --> Local\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click Random1change
expect message "\"Random - 1 change\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click Discrete1change
expect message "\"Determ - 1 change\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click OldNewOldifneeded1
expect message "\"(Old-New)/Old if needed\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged

# With the connections the network was built with, the numerical gradient trains it.
check FullConn
click NG_max
expect no-message
