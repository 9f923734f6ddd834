# "Compare Rules" refused before any data set (its dialog cancelled) leaves the parameters as they were.
start
remember
answer open cancel
click CompareRules1
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged
