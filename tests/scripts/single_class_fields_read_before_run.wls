# The single-class SMLP reads every field its searches convert before anything changes: a count of
# features to add or a number of epochs that is no integer refuses "SMLP Training", its crossvalidation
# (before the first fold replaces the data set) and "Continue", with nothing changed and no file left.
# With all classes the same count is refused with the same message, naming the field.
clock 00:00:10.000 2
start
seed 5
set EpochEditT2 2
set CVEdit 3
select CurrentClassBox 1
check S1SMLPButton
check FExpandBox
set RankingEdit "1e300"
remember
click Button5
expect message "'1e300' is not a valid integer value in \"Features to add\""
expect unchanged
expect no-file results/monk1_86410_FERE.txt
answer open DATA/monk1.dat
click SMLPcrossvalidation1
expect message "'1e300' is not a valid integer value in \"Features to add\""
expect unchanged
expect no-file results/monk1_86410_trn0.dat
expect no-file results/monk1_86410_CV.txt
select CurrentClassBox 0
remember
answer open DATA/monk1.dat
click Button5
expect message "'1e300' is not a valid integer value in \"Features to add\""
expect unchanged
expect no-file results/monk1_86410_FERE.txt
answer open DATA/monk1.dat
click SMLPcrossvalidation1
expect message "'1e300' is not a valid integer value in \"Features to add\""
expect unchanged
expect no-file results/monk1_86410_trn0.dat
expect no-file results/monk1_86410_CV.txt
select CurrentClassBox 1

# With a count the expansion runs; "Continue" then refuses epochs that are no integer.
set RankingEdit 2
uncheck FExpandBox
answer open DATA/monk1.dat
click Button5
expect no-message
expect file results/monk1_86410_RE.txt contains "[Rules for Neuron nr 0]"
set EpochEditT2 ""
remember
click SMLPContButton
expect message "'       ' is not a valid integer value in \"Epochs\""
expect unchanged
expect no-file results/monk1_86410_REC.txt
