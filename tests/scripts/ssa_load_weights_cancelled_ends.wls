# "SSA" with "Load W" whose weights dialog is cancelled ends there: it trains no new network on the set of
# its data-set dialog, and changes nothing.
start
set EpochEditT2 "3"
answer open DATA/iris.dat
click TrainingT2
expect no-message
check LoadWBox
remember
answer open DATA/xor.dat
answer open cancel
click Button4
expect no-message
expect text Label18 "iris.dat"
expect unchanged
