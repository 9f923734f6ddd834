# The error-surface window's "c1" typed with a text that is none of its components ("0") chooses no
# component: a redraw of the surface (its mirror buttons) draws the surface without a trajectory, as for a
# component other than 1 or 2, where it read the place of component -1.
start
set EpochEditT2 "3"
answer open DATA/xor.dat
click TrainingT2
expect no-message
click PlotT2
expect no-message
select NG3D.TRBox 3
set NG3D.c1box "0"
click NG3D.C1
expect no-message
expect text NG3D.c2Edit "-"
select NG3D.TRBox 1
click NG3D.C2
expect no-message
expect text NG3D.c1edit "-"
