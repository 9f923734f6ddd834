# A settings file the start cannot read (a zero byte inside a value) is named at the start, which keeps
# every default; the exit says that it has not written over it, and the next start finds the file as the
# user wrote it.
copy ../data/settings_zero_byte.ini weightlab.ini
clock 00:00:10.000 2
start
expect message-containing "weightlab.ini is not a text file (it holds a zero byte): every setting keeps its default, and the file is kept as it is: the settings are not saved over it when the program ends"
expect text InitEdit "1.0"
set InitEdit 0.25
exit
expect message-containing "weightlab.ini is not a text file (it holds a zero byte): it was not read at the start and has not been overwritten, so the settings of this session are not saved. Mend, rename or remove the file to keep them."
expect line weightlab.ini 2 "InitialWeight=0.7"
expect line weightlab.ini 4 "CPUCHECKED=2000"

start
expect message-containing "weightlab.ini is not a text file (it holds a zero byte)"
expect text InitEdit "1.0"
exit
expect message-containing "weightlab.ini is not a text file (it holds a zero byte): it was not read at the start"
expect line weightlab.ini 2 "InitialWeight=0.7"
