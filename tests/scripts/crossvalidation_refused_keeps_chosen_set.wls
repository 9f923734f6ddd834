# A crossvalidation of the Open menu refused for a field ("Signals SetOff" 4) after its data-set dialog
# leaves no data set in place: the chosen set (monk1), its name and the results prefix are put back.
start
set SetOffEdit "4"
remember
answer open DATA/monk1.dat
click Button14
expect message "Signals SetOff must be a Number from 0 to 0.5"
expect unchanged
