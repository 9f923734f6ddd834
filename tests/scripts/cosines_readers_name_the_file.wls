# "Compare" of two weight matrices: blank lines at the end of either file, or of both, end no epoch (the
# weight count is that of the last line of weights, and the cosines those of the lines before); a file
# that holds no two lines of weights is refused naming it and what it is, and CosDir.txt stays.
clock 00:00:10.000 2
start
copy ../data/wm_cos_a.txt PCA/
copy ../data/wm_cos_a_blank_end.txt PCA/
copy ../data/wm_cos_b_blank_end.txt PCA/
copy ../data/wm_cos_empty.txt PCA/
copy ../data/wm_cos_bom_only.txt PCA/
copy ../data/wm_cos_utf16.txt PCA/
copy ../data/wm_cos_one_line.txt PCA/

# One file ends with blank lines.
answer open PCA/wm_cos_a.txt
click Button9
answer open PCA/wm_cos_b_blank_end.txt
click Button10
click Button11
expect no-message
expect line PCA/CosDir.txt 2 "  1.00000000000000E+0000    1.00000000000000E+0000"
expect line PCA/CosDir.txt 4 "  1.00000000000000E+0000    1.00000000000000E+0000"

# Both do.
answer open PCA/wm_cos_a_blank_end.txt
click Button9
click Button11
expect no-message
expect line PCA/CosDir.txt 1 "  from_start                  current"
expect line PCA/CosDir.txt 2 "  1.00000000000000E+0000    1.00000000000000E+0000"
expect line PCA/CosDir.txt 3 "  1.00000000000000E+0000    1.00000000000000E+0000"
expect line PCA/CosDir.txt 4 "  1.00000000000000E+0000    1.00000000000000E+0000"

# Files without two lines of weights, as the second file and as the first.
answer open PCA/wm_cos_empty.txt
click Button10
remember
click Button11
expect message-containing "wm_cos_empty.txt is empty. Choose a file of one line of weights per epoch, as a training writes to PCA."
expect unchanged
answer open PCA/wm_cos_bom_only.txt
click Button10
click Button11
expect message-containing "wm_cos_bom_only.txt holds only a byte-order mark. Choose a file"
answer open PCA/wm_cos_utf16.txt
click Button9
click Button11
expect message-containing "wm_cos_utf16.txt is UTF-16 text, not plain text (save it as ANSI or UTF-8 text)."
answer open PCA/wm_cos_one_line.txt
click Button9
answer open PCA/wm_cos_a.txt
click Button10
click Button11
expect message-containing "wm_cos_one_line.txt holds one line of weights, the weights of one epoch; the cosines need two epochs at least"
expect line PCA/CosDir.txt 4 "  1.00000000000000E+0000    1.00000000000000E+0000"
