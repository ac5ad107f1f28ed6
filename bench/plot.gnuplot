# Press latency against the number of windows, one line per whitelist length,
# beside the platform's two limits.
#   gnuplot -e "data='press_bench.csv'; out='press-latency.png'" bench/plot.gnuplot
set datafile separator ","
set terminal pngcairo size 900,560 font "sans,10"
set output out
set title "Velmora under Wine: from Alt+Q until the last window is hidden"
set xlabel "windows flipped (N)"
set ylabel "ms"
set logscale xy
set key left top
set grid
press(m) = (strcol(1) eq "press" && column(3) == m)
plot for [m in "0 100 1000 10000"] data using (press(int(m)) ? column(2) : 1/0):5 \
        with linespoints title sprintf("press, whitelist of %s", m), \
     data using (press(0) ? column(2) : 1/0):7 with linespoints dt 2 lc rgb "black" title "ShowWindow on each (synchronous limit)", \
     data using (press(0) ? column(2) : 1/0):9 with linespoints dt 3 lc rgb "gray40" title "ShowWindowAsync on each (asynchronous limit)"
