# "Data Visualization" refused on a set without continuous features: the per-class ranges of the features
# (discretization tables) are computed before the refusal and stay.
copy ../../data/fuzz/fz_disc.dat DATA/
start
click Graphical1
answer open DATA/fz_disc.dat
click Button4
remember
click GraphData.StartButton
expect message-containing "There are no continuous features to draw"
expect unchanged
