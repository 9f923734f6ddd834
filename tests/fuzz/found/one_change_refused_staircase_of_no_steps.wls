# "1 change" refused for a staircase output function of 0 steps: the transfer functions read before the
# refusal (LayerTF, NonStandardTF) stay.
start
set EpochEditT2 "3"
answer open DATA/iris.dat
answer open DATA/iris.dat
click TrainingT2
select OutTF 6
remember
click Random1change
expect message-containing "Invalid floating point operation: a staircase of 0 steps"
expect unchanged
