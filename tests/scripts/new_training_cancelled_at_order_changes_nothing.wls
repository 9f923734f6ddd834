# "New Training" in a custom weight order whose order dialog is cancelled changes nothing: no data set is
# taken over, the fields and the layer count stay.
start
check CustOrderBox
remember
answer open DATA/iris.dat
answer open cancel
click TrainingT2
expect no-message
expect text Label18 "none"
expect unchanged
