# A run whose records cannot be reserved (backpropagation, 999,999 epochs of a 30-999-2 network on the
# breast-cancer set: 32,969 weights, about 1.1 TB) is refused before it starts, naming its epochs and
# weights: the parameters read for it stay as they were. "New Training" refuses it before its estimate.
clock 00:00:10.000 2
start
seed 12345
answer open DATA/breast_cancer.dat
click Simple1
set HiddenEditT2 999
click RandomLinearInput1
expect no-message
check BatchBP
set EpochEditT2 999999
remember
click Backpropagation1
expect message-containing "The histories of a run of 999999 epochs of a network of 32969 weights need 1.1 TB of memory, and "
expect unchanged

check BPButton
remember
answer open DATA/breast_cancer.dat
click TrainingT2
expect message-containing "The histories of a run of 999999 epochs of a network of 32969 weights need 1.1 TB of memory"
expect unchanged

# Within what can be reserved the run goes on.
set EpochEditT2 1
set HiddenEditT2 3
click RandomLinearInput1
click Backpropagation1
expect no-message
expect text ep "1"
