# "Error:  ||V||=0" ends a numerical-gradient run after the epoch that found no direction. The run took
# place: the message is a note, and what the run made stays. With "NG beam width" 2 (whose candidates
# mark no run of their own) and an output slope of 0 (every output 0.5, so no probe lowers the error)
# every candidate's direction is 0: the beam's best network and its log stay.
clock 00:00:10.000 2
start
seed 7
set EpochEditT2 1
check NoGTPBox
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
click RandomLinearInput1
expect no-message
click SaveCurrentWeightstoFile1
expect no-message
expect line results/xor_86410_FinalWeights.txt 1 "1  0  0   0.560680849477649"
set SlopeEdit 0
set NGBW 2
click NG_old
expect message "Error:  ||V||=0"
expect message "Error:  ||V||=0"
expect message "Error:  ||V||=0"
expect message "Error:  ||V||=0"
expect no-message
expect line results/xor_86410_xng.txt 1 "epoch=1"
expect line results/xor_86410_xng.txt 5 "err= 2.00000000000000E+0000  modV= 0.00000000000000E+0000  opt_h= 0.00000000000000E+0000"
expect text SlopeEdit "0"
click SaveCurrentWeightstoFile1
expect no-message
expect line results/xor_86410_FinalWeights.txt 1 "1  0  0   0.338559860363603"
