# "XNG" refused before any data set leaves the layer count and the parameters as they were.
start
remember
click XNG1
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged
