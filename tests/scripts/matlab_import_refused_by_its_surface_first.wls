# "Import WM from Matlab" ends with the error surface of the imported training; the surface's own fields
# ("ES fixed at epoch" past the imported epochs) are asked before the import takes the data set, the
# network, the fields or the records over. "SVD + Plot" over the imported training, refused after it read
# WM_matlab.txt, leaves the recorded training as it was (the "2W" surface finds the same two weights).
clock 00:00:10.000 2
copy ../../DATA/xor.dat DATA/two.DAT
copy ../data/matlab_config.txt PCA/config.txt
copy ../data/matlab_wm.txt PCA/WM_matlab.txt
start
seed 7
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 3
click RandomLinearInput1
expect no-message
set EpochEditT2 7
set ESFixedEdit 99
remember
click importWMButton
expect message "ES fixed at epoch 99 is beyond the last epoch 12"
expect unchanged
expect unchecked TrainingInMatlab

set ESFixedEdit 12
click importWMButton
expect no-message
expect checked TrainingInMatlab
expect text EpochEditT2 "12"
click N2W1
expect no-message

# Another training in the file, and a centre past its epochs.
copy ../data/matlab_wm_moved.txt PCA/WM_matlab.txt
remember
set ESFixedEdit 13
click PlotT2
expect message "ES fixed at epoch 13 is beyond the last epoch 12"
set ESFixedEdit 12
click N2W1
expect no-message
expect unchanged
