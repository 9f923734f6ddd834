# The in-place one-change searches evaluate by ComputeError (VSS) or by the signal table's pass (weight
# sections): with "Crossover" checked over a network built without its connections, "Random 1 change"
# in place is refused before its run starts, and nothing it keeps has changed.
start
seed 3
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
expect no-message
set EpochEditT2 2
check InPlaceBox
check OldDH2Box
check SkipCheck
remember
click Random1change
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
check SMWSButton
remember
click Random1change
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
