# "SVD + Plot" over a training done in Matlab reads every value of WM_matlab.txt before it writes the
# recorded training with the file's lines: a file whose line 6 holds "nan" is refused with the recorded
# epochs as the import left them (the "2W" surface still finds the same two most changed weights; a file
# read half would have rewritten epochs 0 to 4).
clock 00:00:10.000 2
copy ../data/matlab_config.txt PCA/config.txt
copy ../data/matlab_wm.txt PCA/WM_matlab.txt
copy ../../DATA/xor.dat DATA/two.DAT
start
click importWMButton
expect no-message
expect checked TrainingInMatlab
click N2W1
expect no-message
remember
copy ../data/matlab_wm_first_row_nan.txt PCA/WM_matlab.txt
click PlotT2
expect message "Error in WM_matlab.txt line 6: nan is not a real number"
copy ../data/matlab_wm.txt PCA/WM_matlab.txt
click N2W1
expect no-message
expect unchanged
