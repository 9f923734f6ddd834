# Runs whose error is ComputeError check the network its way before they start: with "Crossover" checked
# over a network built without its connections, "Random 1 change" with "Allow bad changes" and the numerical gradient stepping by
# the edit's length are refused before their runs, and nothing they keep has changed.
start
seed 3
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
expect no-message
set EpochEditT2 2
check SkipCheck
check AccBadCheck
remember
click Random1change
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
check DH1Button
remember
click NG_old
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
