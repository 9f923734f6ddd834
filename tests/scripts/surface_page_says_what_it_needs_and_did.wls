# The surface page says what is missing and what it did. "PCA  W" and "SVD + Plot" without a data set say
# so, and with a data set but no network say that; "Import WM from Matlab" without PCA/config.txt says what
# the file holds and what writes it; the direction tables and the local PCA before a surface name the
# commands that make one. After a surface "Prepare Modifications" says when its grid is ready and what to
# press next, and "TR EX" without a mark shows the last epoch's error after " N=".
clock 00:00:10.000 2
start
seed 12345
remember
click PCAW1
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged
click PlotT2
expect message "No data set has been opened yet. Open a data set first (Open -> Open Training Set)."
expect unchanged

answer open DATA/xor.dat
click Simple1
set HiddenEditT2 2
remember
click PCAW1
expect message "No network has been created yet. Create the network first (Create Network)."
expect unchanged
click PlotT2
expect message "No network has been created yet. Create the network first (Create Network)."
expect unchanged

click importWMButton
expect message-containing "PCA/config.txt not found!: it holds what a training in Matlab trained (its data set, network and transfer functions) and its error in every epoch; the Matlab training script writes it, with WM_matlab.txt, into the folder PCA of the program."
expect unchanged

click RandomLinearInput1
set EpochEditT2 12
click Discrete1change
expect no-message
click CompareDirections1
expect message "First Perform the Error Surface Plot: \"SVD + Plot\" (tab \"Error Surface\") or \"PCA  W\" (menu \"Error Surface\") makes it."
click AllDirections1
expect message "First Perform the Error Surface Plot: \"SVD + Plot\" (tab \"Error Surface\") or \"PCA  W\" (menu \"Error Surface\") makes it."
click LocalPCA1
expect message "First Perform the Error Surface Plot: \"SVD + Plot\" (tab \"Error Surface\") or \"PCA  W\" (menu \"Error Surface\") makes it."

check CMBox
select ESQBox 3
click PCAW1
expect no-message
click Button1
expect message "Prepare Modifications: the grid of 427 x 427 errors around the centre is ready. Set fi and h and press \"Modify Plot with fi + h\" to draw the surface from it, as often as you like."
set fiEdit 30
click ImproveButton
expect no-message
expect file results/xor_86410_impeps.txt

click Button2
expect no-message
expect text ge "O=0.00 N=0.00"
