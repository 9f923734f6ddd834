# "N of M" refused before any data set leaves the parameters as they were.
start
remember
click NofM1
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged
