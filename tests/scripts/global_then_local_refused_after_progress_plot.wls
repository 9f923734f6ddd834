# "Global then Local" refused because the network does not fit the chosen structure (the step network the
# "SMLP" connections build): nothing it keeps has changed.
copy ../data/fuzz/fz_dup.dat DATA/
start
answer open DATA/fz_dup.dat
click Simple1
check strbox
click RandomLinearInput1
remember
click GlobalthenLocal1
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
