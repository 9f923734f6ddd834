# "New Training" refused for "next delta" (DH 1 of 0.01): the layer count and the parameters read before the
# refusal stay.
start
set SMDH1Edit "0.01"
remember
click TrainingT2
expect message "next delta must be a Number from 1.01 to 99"
expect unchanged
