# "Compare" with "WM in Matlab format" reads two weight matrices in Matlab's order and writes only
# PCA/CosDir.txt: the imported training's network keeps every weight. CosDir.txt is there before with the
# lines the comparison writes, so that nothing at all differs afterwards.
clock 00:00:10.000 2
copy ../data/matlab_config.txt PCA/config.txt
copy ../data/matlab_wm.txt PCA/WM_matlab.txt
copy ../../DATA/xor.dat DATA/two.DAT
copy ../data/matlab_wm.txt PCA/wm_a.txt
copy ../data/wm_cos_matlab_b.txt PCA/wm_b.txt
copy ../data/cosdir_matlab.txt PCA/CosDir.txt
start
click importWMButton
expect no-message
expect checked WMMatlabBox

answer open PCA/wm_a.txt
click Button9
answer open PCA/wm_b.txt
click Button10
remember
click Button11
expect no-message
expect unchanged
expect line PCA/CosDir.txt 1 "  from_start                  current"
