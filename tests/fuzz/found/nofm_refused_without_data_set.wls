# "N of M" refused before any data set: the parameters read before the refusal stay.
start
remember
click NofM1
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged
