# A surface with "vector analysis" appends to DATA/ErSurf.dat: without that file "SVD + Plot" is refused
# before it makes the weight matrix and the components anew, and nothing it keeps (the plane of the last
# surface, its components, the fields) has changed.
clock 00:00:10.000 2
start
seed 12345
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
click RandomLinearInput1
set EpochEditT2 12
click Discrete1change
expect no-message
check CMBox
select ESQBox 3
click PlotT2
expect no-message
set ESFixedEdit 5
check ANVBox
remember
click PlotT2
expect message-containing "DATA/ErSurf.dat"
expect unchanged
