# "Beam Search" walks the weights of standard networks: with the "SMLP" connections chosen it is refused
# before its run (it would build step networks, or stop at unequal hidden counts of the classes after its
# progress window had changed), and nothing it keeps has changed.
start
seed 3
answer open DATA/iris.dat
click Simple1
expect no-message
click RandomLinearInput1
expect no-message
check strbox
remember
click BeamSearch1
expect message "SMLP connections not implemented in Beam Search: choose the Standard connections."
expect unchanged
select HidPerOutEdit 2
remember
click BeamSearch1
expect message "SMLP connections not implemented in Beam Search: choose the Standard connections."
expect unchanged
