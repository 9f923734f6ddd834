# "New Training" refused for "next delta" (DH 1 of 0.01) leaves the layer count and the parameters as they
# were.
start
set SMDH1Edit "0.01"
remember
click TrainingT2
expect message "next delta must be a Number from 1.01 to 99"
expect unchanged
