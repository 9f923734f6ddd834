# A batch file cut in the middle of its last line names a data set that is not there: the refusal names
# the data file, the batch file and the line that named it, and no task runs.
clock 00:00:10.000 2
start
copy ../data/batch_cut_mid_line.txt cut.txt
remember
answer open cut.txt
click BatchMode1
expect message-containing "/cut.txt, line 3"
expect unchanged
expect no-file results
