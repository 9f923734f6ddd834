# "SMLP crossvalidation" of one class trained by the genetic algorithm with the "SMLP" connections: the
# first fold's training sets "Hidden class 0" to 2 and every fold first builds the SMLP of the parameters,
# so that the second fold would be refused for unequal hidden counts after the first had run. It is
# refused before the first fold instead, with nothing changed; with 2 hidden neurons for every class it runs.
clock 00:00:10.000 2
start
seed 5
check NoGTPBox
set EpochEditT2 2
set CVEdit 3
select CurrentClassBox 1
check GASMLPButton
check strbox
remember
answer open DATA/monk1.dat
click SMLPcrossvalidation1
expect message "The single-class training by the genetic algorithm sets \"Hidden class 0\" to 2, and with the SMLP connections every fold first builds an SMLP network, which needs the same number of hidden neurons for every class. Set the hidden neurons of every class to 2, or choose the Standard connections."
expect unchanged
expect no-file results/monk1_86410_tst0.dat
select HidPerOutEdit 2
select HidPerOut1Edit 2
answer open DATA/monk1.dat
click SMLPcrossvalidation1
expect no-message
expect file results/monk1_86410_CV.txt contains "TRAINING= "
