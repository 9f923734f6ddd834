# An SMLP crossvalidation with "Eq. Dist. + Join": a fold's test value below its training set's first
# interval takes that interval's label, so each fold's test set reads back and every fold is tested.
copy ../data/fuzz/fz_dup.dat DATA/
clock 00:00:10.000 2
start
seed 3
check NoGTPBox
check NoRandomBox
check EqDistJoinButton
set EpochEditT2 2
set CVEdit 3
select CurrentClassBox 1
answer open DATA/fz_dup.dat
click SMLPcrossvalidation1
expect no-message
expect file results/fz_dup_86410_CV.txt contains "TRAINING= "
expect file results/fz_dup_86410_CVRE.txt contains "[Rules for Neuron nr 0]"
