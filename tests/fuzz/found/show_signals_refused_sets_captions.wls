# "Show" refused when no signals are recorded: the representation windows' captions read "Neuron
# Signals" after the refusal.
start
remember
click IRButton
expect message-containing "No signals are recorded for epoch 0."
expect unchanged
