# "Global then Local" probes every weight and takes no step: its accuracy fields show the rates of the
# network it leaves, the weighted one a share from 0 to 1 as every trainer shows it (not the sum the
# probes' one-weight trials add up).
start
seed 3
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
set EpochEditT2 2
check NoGTPBox
click Random1change
expect no-message
expect text EditSuccess "0.90667"
expect text WeightedAccEdit "0.90667"
click GlobalthenLocal1
expect no-message
expect text EditSuccess "0.90667"
expect text WeightedAccEdit "0.90667"
