# "New Training" whose data-set dialog is cancelled changes nothing: with the SMLP structure it cleared
# "SignalTable", wrote the epoch and time fields and set the layer count from 0 to 3.
start
check strbox
remember
answer open cancel
click TrainingT2
expect no-message
expect checked useST
expect text ep ""
expect text TrainingEdit ""
expect unchanged
