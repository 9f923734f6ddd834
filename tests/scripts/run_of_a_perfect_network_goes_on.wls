# A run whose start error is 0 trains as any other: with tiny initial weights every output is about 0.5,
# "Signals SetOff" 0.2 and the error exponent 999 make every term underflow to 0, and "Plot E/startE"
# scales the error curve by the largest error instead of that start error of 0; the run ends without a
# message.
start
seed 3
check GTPBox2
set InitEdit "0.001"
set SetOffEdit "0.2"
set ExpEdit "999"
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
expect no-message
set EpochEditT2 2
click Random1change
expect no-message
