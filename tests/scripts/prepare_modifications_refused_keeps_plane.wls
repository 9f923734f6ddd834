# "Prepare Modifications" evaluates the fine grid by the error of the connections chosen: with "Crossover"
# checked over the standard network of the surface it is refused on its way, and the plane's centre and
# steps and the grid of the last preparation stay as they were ("Modify Plot" still re-maps that grid).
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
click Button1
expect message-containing "Prepare Modifications: the grid of 427 x 427 errors around the centre is ready."
click PlotT2
expect no-message
check SkipCheck
remember
click Button1
expect message "The network does not fit the chosen structure. Create the network again."
expect unchanged
check FullConn
set fiEdit 30
click ImproveButton
expect no-message
expect file results/xor_86410_impeps.txt
