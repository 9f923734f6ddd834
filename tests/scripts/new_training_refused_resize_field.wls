# "New Training" refused by the reading of its parameters ("num of discrete values" empty) leaves the
# progress window's Resize field, the layer count and the parameters as they were.
start
set slEdit ""
remember
click TrainingT2
expect message "num of discrete values must be an Integer from 1 to 999"
expect unchanged
