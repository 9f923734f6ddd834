# With "Vdw" the numerical gradient draws "V contra dW" at its scan epochs, scaled by "dS(w)": an empty
# scale is refused before the run starts, and nothing it keeps has changed.
start
seed 7
check NoGTPBox
answer open DATA/iris.dat
click Simple1
click RandomLinearInput1
expect no-message
set EpochEditT2 3
check VdwBox
set VdwEdit1 1
set coef_V2Edit ""
remember
click NG_old
expect message "'' is not a valid floating point value in \"dS(w)\""
expect unchanged
