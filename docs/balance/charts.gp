# Draws the balancing report's charts from the CSV beside it: gnuplot charts.gp
set datafile separator ','
set terminal pngcairo size 1400,1000 font 'DejaVu Sans,12'
# The report sets part to '.part' and renames each picture once it is whole.
if (!exists('part')) part = ''
set output 'balance.png'.part
set multiplot layout 2,1 title 'Campaign levels 1 to 100, 10 autoplayed runs per level and skill'
set grid
set key outside right top
set xrange [1-0.5:100+0.5]
set xlabel 'campaign level'
set mxtics 5
set title 'Median race length per level'
set ylabel 'race length (game seconds)'
set yrange [0:*]
plot 15 with lines dt 2 lw 1 lc rgb '#909090' title 'target 15 s', 45 with lines dt 2 lw 1 lc rgb '#606060' title 'target 45 s', 'levels.csv' every ::1 using 1:6 with linespoints lw 5 pt 7 ps 0.6 lc rgb '#1e963c' title 'perfect player', 'levels.csv' every ::1 using 1:15 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#2860c8' title 'good player', 'levels.csv' every ::1 using 1:24 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#d23228' title 'poor player'
set title 'Win rate against the rival per level (level 1: no rival)'
set ylabel 'won runs (%)'
set yrange [0:105]
plot 'levels.csv' every ::1 using 1:5 with linespoints lw 5 pt 7 ps 0.6 lc rgb '#1e963c' title 'perfect player', 'levels.csv' every ::1 using 1:14 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#2860c8' title 'good player', 'levels.csv' every ::1 using 1:23 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#d23228' title 'poor player'
unset multiplot
set output

set output 'economy.png'.part
set multiplot layout 2,1 title 'Economy: the player takes every chest, both wheel spins and the daily reward, and never spends'
set xrange [1-0.5:100+0.5]
set title 'Gems saved by the end of each level, and item prices (placed at the level a good player can first afford them)'
set ylabel 'gems (logarithmic)'
set logscale y
set yrange [10:*]
plot 'items.csv' every ::1 using ($5 > 0 ? $5 : NaN):2:1 with labels point pt 5 ps 0.8 lc rgb '#000000' offset 0.6,0.6 left font ',9' title 'item price (gems)', 'economy.csv' every ::1 using 1:3 with linespoints lw 5 pt 7 ps 0.6 lc rgb '#1e963c' title 'perfect player', 'economy.csv' every ::1 using 1:6 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#2860c8' title 'good player', 'economy.csv' every ::1 using 1:9 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#d23228' title 'poor player'
set title 'Gems earned per level (the win, the chest, the wheel, the daily reward)'
set ylabel 'gems'
unset logscale y
set yrange [0:*]
plot 'economy.csv' every ::1 using 1:2 with linespoints lw 5 pt 7 ps 0.6 lc rgb '#1e963c' title 'perfect player', 'economy.csv' every ::1 using 1:5 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#2860c8' title 'good player', 'economy.csv' every ::1 using 1:8 with linespoints lw 2 pt 7 ps 0.6 lc rgb '#d23228' title 'poor player'
unset multiplot
set output
