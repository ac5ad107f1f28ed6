# Press latency against the number of windows, hiding and showing, one line
# per whitelist length, beside the platform's two limits (bare loops in their
# faster direction, same run); with before='...' also an earlier run's press.
#   gnuplot -e "data='press_bench.csv'; out='press-latency.png'" bench/plot.gnuplot
#   gnuplot -e "data='press_bench.csv'; before='old.csv'; out='press-latency.png'" bench/plot.gnuplot
set datafile separator ","
set terminal pngcairo size 1200,560 font "sans,10"
set output out
if (!exists("before")) before = ""
set xlabel "windows flipped (N), over 4 programs"
set ylabel "ms"
set logscale xy
set key left top
set grid
press(m) = (strcol(1) eq "press" && column(3) == m)
set multiplot layout 1,2 title "Velmora under Wine: from Alt+Q until the last window has flipped"
do for [flip = 0:1] {
    set title (flip == 0 ? "hide press" : "show press")
    y = 5 + flip           # press
    sync = 7 + flip        # bare ShowWindow loop, faster direction
    async = 9 + flip       # bare ShowWindowAsync loop, faster direction
    if (before eq "") {
        plot for [m in "100 1000"] data using (press(int(m)) ? column(2) : 1/0):y \
                with linespoints lw 2 title sprintf("press, whitelist of %s", m), \
             data using (press(100) ? column(2) : 1/0):sync with linespoints dt 2 lc rgb "black" \
                title "bare ShowWindow loop, faster direction", \
             data using (press(100) ? column(2) : 1/0):async with linespoints dt 3 lc rgb "gray40" \
                title "bare ShowWindowAsync loop, faster direction"
    } else {
        plot for [m in "100 1000"] data using (press(int(m)) ? column(2) : 1/0):y \
                with linespoints lw 2 title sprintf("press, whitelist of %s", m), \
             for [m in "100 1000"] before using (press(int(m)) ? column(2) : 1/0):y \
                with linespoints dt 4 title sprintf("press before, whitelist of %s", m), \
             data using (press(100) ? column(2) : 1/0):sync with linespoints dt 2 lc rgb "black" \
                title "bare ShowWindow loop, faster direction", \
             data using (press(100) ? column(2) : 1/0):async with linespoints dt 3 lc rgb "gray40" \
                title "bare ShowWindowAsync loop, faster direction"
    }
}
unset multiplot
