# "XNG" refused before any data set: the layer count and the parameters read before the refusal stay.
start
remember
click XNG1
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged
