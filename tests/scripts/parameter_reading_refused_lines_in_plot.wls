# A command refused by the reading of its parameters ("Lines in Plot" of the error-surface window empty,
# read by "Backpropagation") leaves the layer count and the parameters as they were.
start
set NG3D.LGEdit ""
remember
click Backpropagation1
expect message "Lines in Plot must be an Integer from 0 to 99"
expect unchanged
