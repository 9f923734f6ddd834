# "WM Error", "WM Distance" and "WMD" read a weight-matrix file as lines of text, one row of weights an
# epoch: a good matrix that ends with blank lines is read (the blank lines are no epochs); a blank,
# UTF-16, binary file or one whose lines end in a carriage return alone is refused with its own fault,
# naming the file and showing none of its bytes, before any weight or exchange file changes.
copy ../data/wm_scan_blank_end.txt PCA/
copy ../data/wm_scan_blank_end.txt PCA/WM_weightlab.txt
copy ../data/wm_scan_blank.txt PCA/
copy ../data/wm_scan_utf16.txt PCA/
copy ../data/wm_scan_cr_only.txt PCA/
copy ../data/wm_scan_binary.txt PCA/
clock 00:00:10.000 2
start
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
click DeterministicValues

# The three rows of the 2-2-2 perceptron's 12 weights: the network holds the last after "WM Error".
answer open PCA/wm_scan_blank_end.txt
click Button7
expect no-message
expect line PCA/LM_weights.txt 30 "1  0  0    7.50000000000000E-0001"
click SaveCurrentWeightstoFile1
expect line results/xor_86410_FinalWeights.txt 1 "1  0  0   0.750000000000000"

# The step from epoch 1 to epoch 2, the file's last row.
set VdwEdit1 1
set LEdit 1
set NEdit 1
answer open PCA/wm_scan_blank_end.txt
click Button6
expect no-message
expect text ep "current weight: 12 / 12"
expect line PCA/w-o-v.txt 3 "   1.25000000000000E-0001   1.25000000000000E-0001   0.00000000000000E+0000   0.00000000000000E+0000  -1.25000000000000E-0001   0.00000000000000E+0000   0.00000000000000E+0000   0.00000000000000E+0000   0.00000000000000E+0000   0.00000000000000E+0000   2.50000000000000E-0001   2.50000000000000E-0001"
click Button8
expect no-message
expect line PCA/LM_weights.txt 1 " 2.41777880035438E+0000"

# Files that are no rows of text, refused by each scan.
answer open PCA/wm_scan_blank.txt
remember
click Button7
expect message-containing "PCA/wm_scan_blank.txt holds only blank lines. Choose a weight matrix of this network (one row of its 12 weights per epoch, as a training writes to PCA)."
expect unchanged
expect line PCA/LM_weights.txt 1 " 2.41777880035438E+0000"
answer open PCA/wm_scan_utf16.txt
click Button6
expect message-containing "PCA/wm_scan_utf16.txt is UTF-16 text, not plain text (save it as ANSI or UTF-8 text). Choose a weight matrix"
expect unchanged
answer open PCA/wm_scan_cr_only.txt
click Button6
expect message-containing "PCA/wm_scan_cr_only.txt ends its lines with a carriage return alone (line 1): save it with Windows or Unix line ends. Choose a weight matrix"
expect unchanged
answer open PCA/wm_scan_binary.txt
click Button7
expect message-containing "PCA/wm_scan_binary.txt is not a text file (byte 12 is the control character 0x00). Choose a weight matrix"
expect unchanged
copy ../data/wm_scan_cr_only.txt PCA/WM_weightlab.txt
remember
click Button8
expect message-containing "PCA/WM_weightlab.txt ends its lines with a carriage return alone (line 1)"
expect unchanged
expect line PCA/LM_weights.txt 1 " 2.41777880035438E+0000"
exit
