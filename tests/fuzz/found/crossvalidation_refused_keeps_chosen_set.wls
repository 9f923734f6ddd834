# A crossvalidation of the Open menu refused for a field ("Signals SetOff" 4) after its data-set dialog:
# the chosen set (monk1) stays in place, with its name and results prefix.
start
set SetOffEdit "4"
remember
answer open DATA/monk1.dat
click Button14
expect message "Signals SetOff must be a Number from 0 to 0.5"
expect unchanged
