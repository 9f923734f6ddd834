# "SVD + Plot" refused because no training of the network is recorded leaves the weight matrix's row count
# (WMRows) as it was.
start
answer open DATA/monk1.dat
click Button5
remember
click PlotT2
expect message "No training of this network has been recorded. Train the network first."
expect unchanged
