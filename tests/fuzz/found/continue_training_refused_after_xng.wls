# "Continue training" after "XNG" refused because the network does not fit the structure: the slope
# (Slope) read before the refusal stays.
copy ../../data/fuzz/fz_tiny.dat DATA/
start
answer open DATA/fz_tiny.dat
click Simple1
click XNG1
remember
click NTButton
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
