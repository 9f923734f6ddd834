# "Show" refused when no signals are recorded leaves the representation windows' captions as they were.
start
remember
click IRButton
expect message-containing "No signals are recorded for epoch 0."
expect unchanged
