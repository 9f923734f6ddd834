# "Import WM from Matlab" names the exchange file and its fault: a config.txt that is empty, UTF-16 text
# or holds a zero byte (none of which gives the number of epochs), and a weights file whose row does not
# hold the network's weights (the line and both counts). Each refusal leaves the program as it was.
clock 00:00:10.000 2
copy ../data/matlab_wm.txt PCA/WM_matlab.txt
copy ../../DATA/xor.dat DATA/two.DAT
start

copy ../data/matlab_config_empty.txt PCA/config.txt
remember
click importWMButton
expect message-containing "PCA/config.txt is empty"
expect unchanged

copy ../data/matlab_config_utf16.txt PCA/config.txt
remember
click importWMButton
expect message-containing "PCA/config.txt is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)"
expect unchanged

copy ../data/matlab_config_zero_byte.txt PCA/config.txt
remember
click importWMButton
expect message-containing "PCA/config.txt is not a text file (byte 10 is the control character 0x00)"
expect unchanged

copy ../data/matlab_config.txt PCA/config.txt
copy ../data/matlab_wm_short_row.txt PCA/WM_matlab.txt
remember
click importWMButton
expect message-containing "/PCA/WM_matlab.txt, line 5 holds 11 values, and the network has 12 weights"
expect unchanged
