# "Parts in Training Set" above the number of vectors: each part holds one vector rather than none, so a
# run that draws its parts trains instead of failing at its first evaluation of an empty part.
copy ../data/fuzz/fz_tiny.dat DATA/
clock 00:00:10.000 2
start
seed 7
check NoGTPBox
answer open DATA/fz_tiny.dat
click Simple1
expect no-message
click RandomLinearInput1
expect no-message
set EpochEditT2 2
set PartEdit "12"
check useST
click NG_old
expect no-message
expect file results/fz_tiny_86410_optH.txt
click Discrete1change
expect no-message
