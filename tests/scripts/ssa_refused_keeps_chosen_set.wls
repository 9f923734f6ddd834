# "SSA" refused by the reading of its parameters ("max weight" 0.01) after its data-set dialog leaves no
# data set in place.
start
set MaxWeightEdit "0.01"
remember
answer open DATA/xor.dat
click Button4
expect message "max weight must be a Number from 0.1 to 99999"
expect unchanged
