# Where a dialog's cancel is part of the command, the command goes on after it: "Compare Rules" compares on
# the set loaded, and "Load WM" cancelled clears the choice, so that "Compare" then asks for the files.
clock 00:00:10.000 2
start
answer open DATA/monk1.dat
click Simple1
answer open cancel
click CompareRules1
expect no-message
expect file results/monk1_86410_1ch_rs-trn.txt contains "SLMP-1ch "
expect file results/monk1_86410_2ch_rs-trn.txt contains "SMLP-2ch "

copy ../data/wm_cos_a.txt PCA/
copy ../data/wm_cos_b.txt PCA/
answer open PCA/wm_cos_a.txt
click Button9
answer open PCA/wm_cos_b.txt
click Button10
answer open cancel
click Button10
click Button11
expect message "Compare : choose the two weight-matrix files first (Load WM)."
expect no-file PCA/CosDir.txt
