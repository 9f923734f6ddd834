# SSA, the VSS and NG crossvalidations and the numerical-gradient beam build perceptrons of their own: with
# the "SMLP" connections chosen each refuses before its dialog, naming the connections to choose, and the
# iris set with its trained 4-2-3 perceptron stays (no dialog is shown: none has an answer here).
start
seed 5
set EpochEditT2 "3"
set HiddenEditT2 "2"
answer open DATA/iris.dat
click Simple1
expect no-message
click RandomLinearInput1
click Random1change
expect no-message
check strbox
remember
click Button4
expect message "\"SSA\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click MLPCrossvalidation1
expect message "\"VSS Crossvalidation\" trains a multilayer perceptron, but the connections \"SMLP\" build a step network. Choose the connections \"Standard\" or \"Crossover\" and start it again."
expect unchanged
click NGcrossvalidation1
expect message-containing "\"NG crossvalidation\" trains a multilayer perceptron"
expect unchanged
set NGBW "2"
remember
click NG_old
expect message-containing "\"(Old-New)/Old\" trains a multilayer perceptron"
expect unchanged
