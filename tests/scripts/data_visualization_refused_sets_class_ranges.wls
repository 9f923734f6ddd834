# "Data Visualization" refused on a set without continuous features leaves the per-class ranges of the
# features as they were.
copy ../data/fuzz/fz_disc.dat DATA/
start
click Graphical1
answer open DATA/fz_disc.dat
click Button4
remember
click GraphData.StartButton
expect message-containing "There are no continuous features to draw"
expect unchanged
