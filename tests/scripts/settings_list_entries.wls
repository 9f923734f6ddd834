# List entries of the settings file that are no item of their list are kept out at start and named in
# the start-up message the same way whatever they hold: a word, or a number beyond any integer. The boxes
# keep their items, the other lines are read, and the file written at exit reads back without a word.
copy ../data/settings_list_entry_word.ini weightlab.ini
clock 00:00:10.000 2
start
expect message-containing "weightlab.ini, line 2: LRDBox='x' was not used (the list \"Rate decay\" has the items 0 to 5); the field keeps 'slow'"
expect no-message
expect text LRDBox "slow"
expect text MEdit4 "7"
exit

copy ../data/settings_list_entry_beyond_integers.ini weightlab.ini
start
expect message-containing "weightlab.ini, line 3: OutTF.ItemIndex='2147483648' was not used (the list \"Output TF\" has the items 0 to 6); the field keeps 'sigmoid'"
expect no-message
expect text OutTF "sigmoid"
expect text LRDBox "fast"
expect text MEdit3 "6"
exit

start
expect no-message
expect text LRDBox "fast"
expect text OutTF "sigmoid"
exit
