# Press latency against the number of windows, one line per whitelist length,
# beside the platform's two limits.
#   gnuplot -e "data='press_bench.csv'; out='press-latency.png'" bench/plot.gnuplot
set datafile separator ","
set terminal pngcairo size 900,560 font "sans,10"
set output out
set title "Velmora under Wine: time until the last window is hidden"
set xlabel "windows flipped (N)"
set ylabel "ms"
set logscale xy
set key left top
set grid
plot for [m in "0 100 1000 10000"] \
        data using (strcol(1) eq "press" && int(column(3)/100) == int(m)/100 && (m == "0" ? column(3) < 50 : 1) ? column(2) : 1/0):4 \
        with linespoints title sprintf("press, whitelist ~%s", m), \
     data using (strcol(1) eq "press" && column(3) < 50 ? column(2) : 1/0):6 with linespoints dt 2 lc rgb "black" title "ShowWindow loop (synchronous limit)", \
     data using (strcol(1) eq "press" && column(3) < 50 ? column(2) : 1/0):8 with linespoints dt 3 lc rgb "gray40" title "ShowWindowAsync loop (asynchronous limit)"
