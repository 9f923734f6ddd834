# "WMD" prepares a numerical-gradient scan whose start error evaluates the network over the training set:
# a network the chosen connections cannot evaluate ("SMLP" with five hidden units for class 0 over a
# perceptron of two hidden units: no step network is in place) is refused before the section window ("plot E(H)") is shown, and
# nothing it keeps has changed.
clock 00:00:10.000 2
start
seed 12345
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
click RandomLinearInput1
set EpochEditT2 12
check MatLabBox
click Discrete1change
expect no-message
expect file PCA/WM_weightlab.txt
set VdwEdit1 1
check ChartH
check WMWeightLabBox
check strbox
select HidPerOutEdit 5
remember
click Button8
expect message "The network in place is a multilayer perceptron, but the connections \"SMLP\" evaluate a step network. Choose the connections \"Standard\" or \"Crossover\", or build the step network."
expect unchanged
