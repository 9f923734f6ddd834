# "N -> W" refused when fewer than two weights changed in training leaves the error-surface window's flag,
# caption and fields as they were.
copy ../data/fuzz/fz_disc.dat DATA/
start
answer open DATA/fz_disc.dat
click TrainingT2
set SlopeEdit "0"
click Discrete1change
remember
click N2W1
expect message "Fewer than two weights changed during the training: no 2W surface"
expect unchanged
