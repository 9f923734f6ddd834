# A set whose symbolic values are listed in several cases and more than once: each value is kept once, in
# the order of its first listing, and every row keeps the value it names, whatever its case; the
# discretized file of an SMLP run writes the values and the rows back.
clock 00:00:10.000 2
start
set EpochEditT2 1
copy ../data/datafile_symbol_order.dat DATA/
answer open DATA/datafile_symbol_order.dat
click Simple1
expect no-message
expect text Label18 "datafile_symbol_order.dat"
click SMLP1change
expect no-message
expect line results/datafile_symbol_order_86410_trnd.dat 6 "Feature[2] = colour   discrete  4     red  green  blue  violet  "
expect line results/datafile_symbol_order_86410_trnd.dat 7 "Feature[3] = grade   discrete  3     b  a  7  "
expect file results/datafile_symbol_order_86410_trnd.dat contains " blue  a       0"
expect file results/datafile_symbol_order_86410_trnd.dat contains " red  7       1"
expect file results/datafile_symbol_order_86410_trnd.dat contains " violet  b       0"
expect file results/datafile_symbol_order_86410_trnd.dat contains " green  a       1"
expect file results/datafile_symbol_order_86410_trnd.dat contains " green  7       0"
expect file results/datafile_symbol_order_86410_trnd.dat contains " red  b       1"

# A row that names no listed value is refused with its line, and the set in place (the discretized one)
# stays.
copy ../data/datafile_symbol_unlisted.dat DATA/
answer open DATA/datafile_symbol_unlisted.dat
click Simple1
expect message-containing "DATA/datafile_symbol_unlisted.dat, line 10: 'reed' is none of the values listed for feature colour"
expect text Label18 "datafile_symbol_order_86410_trnd.dat"
