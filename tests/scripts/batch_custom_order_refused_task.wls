# "Open Batch File" with "Custom Weight Order": a task whose trainer refuses the order file ("... Nothing
# was trained.") is no finished task. It ends the batch with its lines, its data set and its network put
# back and no report of a training that did not take place; a task before it keeps what it did.
copy ../data/xor_order.txt DATA/
copy ../data/xor_order_short.txt DATA/
clock 00:00:10.000 1
start
seed 3
check NoGTPBox
set EpochEditT2 1
set HiddenEditT2 2
check CustOrderBox
answer open DATA/iris.dat
click Simple1
expect no-message

# The first task is refused: nothing of it stays.
copy ../data/batch_custom_order_first.txt tasks.txt
remember
answer open tasks.txt
answer open DATA/xor_order.txt
click BatchMode1
expect message-containing ". Nothing was trained."
expect unchanged
expect text SlopeEdit "1"
expect text Label18 "iris.dat"
expect no-file results/monk1_10_rs-trn.txt

# The first of two tasks trains xor in the order of its file; the second's order does not fit monk1's
# network: xor's set, network and report stay, monk1's do not.
copy ../data/batch_custom_order.txt tasks.txt
answer open tasks.txt
answer open DATA/xor_order.txt
answer open DATA/xor_order.txt
click BatchMode1
expect message-containing ". Nothing was trained."
expect text SlopeEdit "1"
expect text Label18 "xor.dat"
expect file results/xor_10_rs-trn.txt
expect no-file results/monk1_10_rs-trn.txt
click SaveCurrentWeightstoFile1
expect no-message
expect file results/xor_10_FinalWeights.txt
expect no-file results/monk1_10_FinalWeights.txt

# A cancelled order dialog trains nothing either: the second task is put back without a word.
clock 00:00:20.000 1
answer open tasks.txt
answer open DATA/xor_order.txt
answer open cancel
click BatchMode1
expect no-message
expect text SlopeEdit "1"
expect text Label18 "xor.dat"
expect file results/xor_20_rs-trn.txt
expect no-file results/monk1_20_rs-trn.txt
expect no-file results/monk1_20_param.txt
