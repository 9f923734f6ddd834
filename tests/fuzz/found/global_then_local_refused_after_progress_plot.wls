# "Global then Local" refused because the network does not fit the chosen structure (SMLP structure over
# the perceptron SSA built): the refusal comes after the progress plot was prepared, so its "Comp Err"
# button, its ||W|| label, the progress window's flag and the run's parameter lines stay changed.
copy ../../data/fuzz/fz_dup.dat DATA/
start
answer open DATA/fz_dup.dat
check strbox
click Button4
remember
click GlobalthenLocal1
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
