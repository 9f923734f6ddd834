# "remember" takes all that a refused command keeps; "expect unchanged" holds while none of it changed,
# a field typed and typed back included, and holds again for a new remember after a change.
start
answer open DATA/iris.dat
click Simple1
expect no-message
click RandomLinearInput1
expect no-message
remember
expect unchanged
set InitEdit "2.0"
set InitEdit "1.0"
expect unchanged
check SkipCheck
check FullConn
expect unchanged
click RandomLinearInput1
remember
expect unchanged
