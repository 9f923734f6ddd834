# "New Training" with "Signals after epoch" and a pruning period of 0.01, refused for the pruning epoch:
# the data set of its dialog stays in place, and the progress window is left marked as made.
copy ../../data/fuzz/fz_disc.dat DATA/
start
set PrunEdit "0.01"
check IRBox
remember
answer open DATA/fz_disc.dat
click TrainingT2
expect message "'0.01' is not a valid integer value in \"Pruning epoch\""
expect unchanged
