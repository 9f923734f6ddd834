# The cross-entropy needs outputs between 0 and 1. A run recorded with a "tanh" output layer, the
# cross-entropy chosen afterwards: every command that evaluates the network's error refuses the
# combination before its work, with the same message, and nothing changes: "SVD + Plot" makes no weight
# matrix, components or eigenvalues and leaves "ep" as it was, the surfaces, the trainers and the
# numerical-gradient runs alike.
clock 00:00:10.000 2
start
seed 5
set HiddenEditT2 2
set EpochEditT2 12
answer open DATA/xor.dat
click Simple1
select OutTF 1
click RandomLinearInput1
click Discrete1change
expect no-message
check entrBox
remember
click PlotT2
expect message "The cross-entropy needs outputs between 0 and 1, and the output transfer function \"tanh\" gives outputs outside 0..1. Choose \"sigmoid\", \"linear (0;1)\" or \"staircase (0;1)\" for the output layer, or clear \"cross-entropy\"."
expect unchanged
expect no-file PCA/eig_w.txt
expect no-file PCA/pcomp_w.txt
click N2W1
expect message-containing "The cross-entropy needs outputs between 0 and 1"
expect unchanged
click Discrete1change
expect message-containing "The cross-entropy needs outputs between 0 and 1"
expect unchanged
click NG_old
expect message-containing "The cross-entropy needs outputs between 0 and 1"
expect unchanged
click Backpropagation1
expect message-containing "The cross-entropy needs outputs between 0 and 1"
expect unchanged

# A sigmoid stretched past 1 reaches outside 0..1 too.
select OutTF 0
set sscaleEdit 2
remember
click Discrete1change
expect message "The cross-entropy needs outputs between 0 and 1, and the output transfer function \"sigmoid\" with stretch 2 gives outputs outside 0..1. Set the output layer's \"stretch\" to 1, or clear \"cross-entropy\"."
expect unchanged

# Without the cross-entropy the surface is drawn.
set sscaleEdit 1
select OutTF 1
uncheck entrBox
click PlotT2
expect no-message
expect text ep " done"
