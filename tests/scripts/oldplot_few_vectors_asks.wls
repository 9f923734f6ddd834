# "OldPlot" with L-units on a set of very few vectors: nearly every one of its 43,046,721 networks is a
# hit, and every hit's report (about 700 bytes) is appended to the hit report. The estimate counts that
# writing, not the passes over the four vectors alone, so even on a fast computer the run asks before it
# begins past a warning limit of 1 minute; "No" ends it with no run log and no hit report written.
copy ../data/iris_four.dat DATA/
copy ../data/speed_20000.ini weightlab.ini
clock 00:00:10.000 2
start
seed 5
set WLEdit 1
answer open DATA/iris_four.dat
click Simple1
expect no-message
check lunitsbox
answer no
click OldPlot1
expect no-message
expect text Label18 "iris_four.dat"
expect no-file results/iris_four_86410_SMLP.txt
expect no-file results/iris_four_86410_rs-trn.txt
expect no-file results/iris_four_86410_hit.txt
