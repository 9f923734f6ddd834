# A refused command leaves no new or emptied file. "NewPlot" and "OldPlot" know the network of a set of
# continuous features only once the run has discretized them and written the discretized set: refusing
# that network, they take the set's file back with the set, and a run that goes on writes it anew.
copy ../data/one_continuous.dat DATA/
clock 00:00:10.000 2
start
seed 5
set EpochEditT2 2
check NoGTPBox
answer open DATA/one_continuous.dat
click Simple1
set HiddenEditT2 4
click RandomLinearInput1
expect no-message

# Equal Number of 10 intervals: three values, three inputs; two hidden neurons per class of two.
set HidPerOutEdit 2
set HidPerOut1Edit 2
click AllNeurons2ch1
expect message "\"NewPlot\" needs a network of at least four inputs and four hidden neurons; this one has 3 inputs and 4 hidden neurons."
expect no-file results/one_continuous_86410_trnd.dat
expect no-file results/one_continuous_86410_SMLP.txt
click OldPlot1
expect message "\"OldPlot\" needs a network of at least four inputs and four hidden neurons; this one has 3 inputs and 4 hidden neurons."
expect no-file results/one_continuous_86410_trnd.dat

# Equal Distance of 2 intervals: refused the same way; then a run that goes on writes the set.
check EqDistanceButton
set slEdit 2
click AllNeurons2ch1
expect message "\"NewPlot\" needs a network of at least four inputs and four hidden neurons; this one has 2 inputs and 4 hidden neurons."
expect no-file results/one_continuous_86410_trnd.dat
click SMLP1change
expect no-message
expect line results/one_continuous_86410_trnd.dat 1 "#discretization v. 09 February 2005"
expect file results/one_continuous_86410_SMLP.txt

# A set written by an earlier run under the same name is neither emptied nor replaced by a refused one.
clock 00:00:10.000 2
answer open DATA/one_continuous.dat
click Simple1
expect no-message
check EqNumberButton
set slEdit 10
click OldPlot1
expect message "\"OldPlot\" needs a network of at least four inputs and four hidden neurons; this one has 3 inputs and 4 hidden neurons."
expect line results/one_continuous_86410_trnd.dat 1 "#discretization v. 09 February 2005"
expect no-file results/one_continuous_86410_trnd.dat.kept

# "SMLP crossvalidation" refused in its first fold (hidden neurons per class that differ): the parameter
# file, the fold files and the tests' report it wrote before are taken back.
clock 00:01:00.000 2
set HidPerOutEdit 1
set HidPerOut1Edit 2
set CVEdit 3
select CurrentClassBox 0
answer open DATA/monk1.dat
click SMLPcrossvalidation1
expect message "An SMLP network needs the same number of hidden neurons for every class (class 0 has 1, class 1 has 2). Set the hidden neurons of the classes alike."
expect no-file results/monk1_86460_param.txt
expect no-file results/monk1_86460_trn0.dat
expect no-file results/monk1_86460_tst2.dat
expect no-file results/monk1_86460_RE.txt
expect no-file results/monk1_86460_CV.txt
