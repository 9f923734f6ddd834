# "Create Network" refused by the reading of its parameters ("max weight" 0.01) leaves the layer count and
# the parameters as they were.
start
answer open DATA/xor.dat
set MaxWeightEdit "0.01"
click Simple1
remember
click DeterministicValues
expect message "max weight must be a Number from 0.1 to 99999"
expect unchanged
