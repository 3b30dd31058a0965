# Edge lateness, ours against the straightforward design: the share of
# edges later than x, on log scales so that the tail shows. Called by
# bench/run with data (folder of the distributions) and out (PNG file).
set terminal pngcairo size 1100,480 font "sans,10"
set output out
set multiplot layout 1,2 title "Sender edge lateness on the virtual line: share of edges later than x"
set logscale xy
set xrange [1:200000]
set yrange [1e-4:1]
set format y "10^{%T}"
set xlabel "lateness (µs; under 1 µs drawn at 1)"
set ylabel "share of edges later"
set key left bottom
set grid
clip(x) = x < 1 ? 1 : x
designs = "ours ours literal literal"
loads = "idle loaded idle loaded"
do for [rate in "1000 100"] {
  set title sprintf("t = %d ms", 1000 / int(rate))
  plot for [i=1:4] sprintf("%s/edges-%s-%s-%s.dat", data, rate, word(loads, i), word(designs, i)) \
    using (clip($1)):2 with lines lw 2 dt 1 + (i > 2) title word(designs, i)." ".word(loads, i)
}
unset multiplot
