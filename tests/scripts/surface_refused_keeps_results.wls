# A refused "SVD + Plot" or "PCA  W" keeps the weight matrix, the eigenvalues and the components of the
# last surface, and the exchange files: a run makes its own aside and takes them over only once every
# check has passed, so "Eigenvalues and % variance" still reports the surface shown. Each refused run below
# would make other results (another epoch selection, or the eigenvalues of a file): the Matlab PCA files
# missing, no ICA file, a second component of eigenvalue 0, an epoch beyond the training, the
# covariance of a single row, and an empty or byte-order-mark-only eig_w.txt, whose refusal names the file.
clock 00:00:10.000 2
start
seed 7
set EpochEditT2 3
set WMepEdit 3
check NoGTPBox
answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
click RandomLinearInput1
click Discrete1change
expect no-message

# The first run, with Matlab's files not there yet: no matrix, no components, no file; the refusal names
# the missing file.
check MatLabBox
remember
click PlotT2
expect message-containing "PCA/pcomp_w.txt does not exist yet: the components are read from it."
expect unchanged
expect no-file PCA/WM_weightlab.txt

check CMBox
click PlotT2
expect no-message
expect text ep " done"
click EvalButton
expect no-message
expect editor results/xor_86410_eigen.txt
expect line results/xor_86410_eigen.txt 3 "1.1588E+001   9.0536E-001   0.90536111414"
expect line PCA/eig_w.txt 1 " 1.15883470584610E+0001"

# No ICA file, no Matlab components of "PCA  V": refused, naming the file.
check FastICABox
set everyWMEdit 2
remember
click PlotT2
expect message-containing "PCA/ica_a.txt does not exist yet: the components are read from it."
expect unchanged
click PCAV1
expect message-containing "PCA/pcomp_v.txt does not exist yet: the components are read from it."
expect unchanged
check CMBox

# Two of the four epochs give one direction: the third component's eigenvalue is 0.
select c2box 2
remember
click PlotT2
expect message "Error: Eigenvalue[2]=0"
expect unchanged
click PCAW1
expect message "Error: Eigenvalue[2]=0"
expect unchanged
select c2box 1
expect line PCA/eig_w.txt 1 " 1.15883470584610E+0001"

# An epoch beyond the training (after another selection).
set everyWMEdit 3
set ESFixedEdit 9
remember
click PlotT2
expect message "ES fixed at epoch 9 is beyond the last epoch 3"
expect unchanged
set ESFixedEdit 1

# One row: the covariance divides by zero.
set everyWMEdit 0
set anyWMEdit 2
remember
click PCAW1
expect message-containing "Division by zero"
expect unchanged
set everyWMEdit 1
set anyWMEdit ""

# Eigenvalues from an empty or byte-order-mark-only file: the refusal names the file and what it holds.
copy ../data/pcomp_12.txt PCA/pcomp_w.txt
copy ../data/eig_empty.txt PCA/eig_w.txt
check MatLabBox
remember
click PlotT2
expect message-containing "PCA/eig_w.txt is empty"
expect unchanged
copy ../data/eig_bom.txt PCA/eig_w.txt
remember
click PlotT2
expect message-containing "PCA/eig_w.txt holds only a byte-order mark"
expect unchanged

# The report is still the surface's.
click EvalButton
expect no-message
expect editor results/xor_86410_eigen.txt
expect line results/xor_86410_eigen.txt 3 "1.1588E+001   9.0536E-001   0.90536111414"
