# The scan along each weight's direction ("Vdw") evaluates by the error of the structure chosen: with
# "Skip" checked over a network built without its connections, numerical-gradient training is refused
# before its run starts, and nothing it keeps has changed.
start
seed 7
answer open DATA/iris.dat
click Simple1
expect no-message
click RandomLinearInput1
expect no-message
set EpochEditT2 2
check VdwBox
check SkipCheck
remember
click NG_old
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
remember
click GlobalLocal1
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
