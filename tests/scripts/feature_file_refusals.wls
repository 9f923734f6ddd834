# The step networks' feature file ("Discretization file", its "include" list) on a data set without
# continuous features: a file that names no feature for the run (empty, a byte-order mark only, blank,
# binary, UTF-16, lines ended by a carriage return alone, no "include" line, no number after it, a wrong
# number first) is refused before the run changes anything, naming the file and what it lacks. A wrong
# number after a feature is told with its file, line and number, and the run goes on with the features
# before it.
copy ../data/xor_discrete.dat DATA/
copy ../data/features_empty.txt features_empty.txt
copy ../data/features_bom_only.txt features_bom_only.txt
copy ../data/features_blank.txt features_blank.txt
copy ../data/features_binary.txt features_binary.txt
copy ../data/features_utf16.txt features_utf16.txt
copy ../data/features_cr_only.txt features_cr_only.txt
copy ../data/features_no_include.txt features_no_include.txt
copy ../data/features_include_no_number.txt features_include_no_number.txt
copy ../data/features_wrong_first.txt features_wrong_first.txt
copy ../data/features_wrong_later.txt features_wrong_later.txt
copy ../data/features_crlf.txt features_crlf.txt
clock 00:00:10.000 2
start
seed 3
answer open DATA/xor_discrete.dat
click Simple1
set EpochEditT2 1

# A list with Windows line ends is read: the run trains and writes its log.
set DiscrFileEdit features_crlf
click SMLP1change
expect no-message
expect file results/xor_discrete_86410_SMLP.txt

set DiscrFileEdit features_empty
remember
click SMLP1change
expect message-containing "/features_empty.txt is empty: it names no feature for the run. A feature file holds an \"include\" line and, after it, one feature number a line (from 0); name one in \"Discretization file\", or clear the field to use every feature."
expect unchanged

set DiscrFileEdit features_bom_only
remember
click SMLP1change
expect message-containing "/features_bom_only.txt holds only a byte-order mark: it names no feature for the run."
expect unchanged

set DiscrFileEdit features_blank
remember
click SMLP1change
expect message-containing "/features_blank.txt holds only blank lines: it names no feature for the run."
expect unchanged

set DiscrFileEdit features_binary
remember
click SMLP1change
expect message-containing "/features_binary.txt is not a text file (byte 10 is the control character 0x00): it names no feature for the run."
expect unchanged

set DiscrFileEdit features_utf16
remember
click SMLP1change
expect message-containing "/features_utf16.txt is UTF-16 text, not plain text (save it as ANSI or UTF-8 text): it names no feature"
expect unchanged

set DiscrFileEdit features_cr_only
remember
click SMLP1change
expect message-containing "/features_cr_only.txt ends its lines with a carriage return alone (line 1): save it with Windows or Unix line ends: it names no feature"
expect unchanged

set DiscrFileEdit features_no_include
remember
click SMLP1change
expect message-containing "/features_no_include.txt holds no \"include\" line: it names no feature for the run."
expect unchanged

set DiscrFileEdit features_include_no_number
remember
click SMLP1change
expect message-containing "/features_include_no_number.txt, line 2: no feature number follows the \"include\" line: it names no feature"
expect unchanged

set DiscrFileEdit features_wrong_first
remember
click SMLP1change
expect message-containing "/features_wrong_first.txt, line 2: 7 (the data set has the features 0 to 1); the list names no feature before it"
expect unchanged

# After a feature the wrong number ends the list, and the run goes on.
set DiscrFileEdit features_wrong_later
click SMLP1change
expect message-containing "/features_wrong_later.txt, line 3: 7 (the data set has the features 0 to 1); the list ends here, the features before it take part."
expect no-message
exit
