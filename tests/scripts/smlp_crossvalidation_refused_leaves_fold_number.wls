# "SMLP Crossvalidation" refused for its network ("Hidden class 0" 0) leaves no data set and no fold
# number (CVFoldNo -1).
copy ../data/fuzz/fz_disc.dat DATA/
start
set CVEdit "3"
set HidPerOutEdit "0"
remember
answer open DATA/fz_disc.dat
click SMLPcrossvalidation1
expect message-containing "The network needs at least one hidden neuron"
expect unchanged
