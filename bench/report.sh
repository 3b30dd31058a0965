# shellcheck shell=bash
# Functions of bench/run: the monitor's programs, the goal table and the
# measured part of the page. Sourced, not run.

# Runs the monitor's benchmark programs that the build has ($3: their names),
# leaving their output in $2; the rest of the arguments go to the programs.
run_monitor() {
    local build=$1 data=$2 programs=" $3 " program
    shift 3
    program=$(find "$build" -type f -name linkwart-bench-monitor -perm -u+x | head -1)
    if [[ $programs == *" linkwart-bench-monitor "* && -n $program ]]; then
        "$program" "$@" >"$data/4-monitor.out" 2>/dev/null
    fi
    program=$(find "$build" -type f -name fenster_bench -perm -u+x | head -1)
    if [[ $programs == *" fenster_bench "* && -n $program ]]; then
        # Ten minutes of line always, an hour in a full run: memory per
        # change at both lengths says whether it grows linearly.
        QT_QPA_PLATFORM=offscreen "$program" --quick >"$data/5-redraw-10min.out" 2>/dev/null
        if (($#)); then return; fi
        QT_QPA_PLATFORM=offscreen "$program" >"$data/5-redraw-hour.out" 2>/dev/null
    fi
}

# The monitor's goals from its Markdown table and the redraw program's lines,
# as GOAL lines like those the other programs print; "-" where not measured.
monitor_goals() {
    local data=$1
    local cost=$data/4-monitor.out short=$data/5-redraw-10min.out long=$data/5-redraw-hour.out
    local g=$'GOAL\tmonitor\t'
    if [[ -f $cost ]]; then
        awk -F'|' -v g="$g" '{ gsub(/^ +| +$/, "", $2) }
            $2 == "idle" { printf "%swatching an idle line\t<=\t1\t%s\t%% of a core\n", g, $3 }
            $2 == "busy, rate 1000" { printf "%swatching a busy line at rate 1000\t<=\t10\t%s\t%% of a core\n", g, $3 }' "$cost"
    else
        printf '%swatching an idle line\t<=\t1\t-\t%% of a core\n' "$g"
        printf '%swatching a busy line at rate 1000\t<=\t10\t-\t%% of a core\n' "$g"
    fi
    local redraw=$long length="an hour"
    [[ -f $long ]] || { redraw=$short; length="ten minutes (quick run)"; }
    if [[ -f $redraw ]]; then
        awk -v g="$g" -v span="$length" '/ p99 / { for (i = 1; i < NF; i++) if ($i == "p99" && $(i+1) > worst) worst = $(i+1) }
            END { printf "%sredraw p99 with %s at rate 1000, worst view\t<\t16\t%s\tms\n", g, span, worst + 0 }' "$redraw"
    else
        printf '%sredraw p99 with an hour at rate 1000, worst view\t<\t16\t-\tms\n' "$g"
    fi
    if [[ -f $short && -f $long ]]; then
        awk -v g="$g" 'function per(f,   line, x) { while ((getline line < f) > 0) if (line ~ / entries, .* MB held/) {
                split(line, x, /: | entries, | frames, | MB held/); return 1e6 * x[4] / x[2] } }
            BEGIN { printf "%smemory per recorded change, an hour against ten minutes (1 = linear)\t<=\t2\t%.3f\t×\n",
                g, per(ARGV[1]) / per(ARGV[2]); exit }' "$long" "$short"
    else
        printf '%smemory per recorded change, an hour against ten minutes (1 = linear)\t<=\t2\t-\t×\n' "$g"
    fi
}

# The summary table from GOAL lines on standard input, rows of one area
# together, areas in the order they first appear.
goal_table() {
    echo '| area | goal | limit | measured | met? |'
    echo '| --- | --- | --- | --- | --- |'
    awk -F'\t' '
        function num(x) { x = sprintf("%.3f", x); sub(/\.?0+$/, "", x); return x }
        function with(x, unit) { return unit == "" ? x : x " " unit }
        $1 == "GOAL" {
            sign = $4 == "<=" ? "≤" : $4 == ">=" ? "≥" : $4
            limit = $4 == "report" ? "(figure asked for)" : with(sign " " num($5), $7)
            if ($6 == "-") { value = "not measured"; met = "–" }
            else {
                value = with(num($6), $7)
                met = $4 == "report" ? "–" : ($4 == "<=" ? $6 + 0 <= $5 + 0 : $4 == ">=" ? $6 + 0 >= $5 + 0 : $4 == "<" ? $6 + 0 < $5 + 0 : $6 + 0 == $5 + 0) ? "yes" : "no"
            }
            if (!($2 in rows)) order[++areas] = $2
            rows[$2] = rows[$2] sprintf("| %s | %s | %s | %s | %s |\n", $2, $3, limit, value, met)
        }
        END { for (i = 1; i <= areas; i++) printf "%s", rows[order[i]] }'
}

# The redraw program's lines as a Markdown table, under its first line.
redraw_table() {
    local file=$1
    [[ -f $file ]] || return 0
    echo "#### $(awk '/ MB held/ { sub(/; built in.*/, ""); print; exit }' "$file")"
    echo
    echo '| view | p50 (ms) | p99 (ms) | max (ms) |'
    echo '| --- | --- | --- | --- |'
    awk '/ p99 / { name = ""; for (i = 1; $i != "p50"; i++) name = name (name == "" ? "" : " ") $i
            printf "| %s | %s | %s | %s |\n", name, $(i+1), $(i+4), $(i+7) }' "$file"
    echo
}

# Share of all cores busy, and stolen, between two cpu_jiffies readings.
busy_between() {
    awk -v a="$1" -v b="$2" 'BEGIN{split(a,x," "); split(b,y," "); t=y[1]-x[1]; if (t<=0) t=1;
        printf "%.0f %% busy, %.1f %% stolen by the host", 100*(t-(y[2]-x[2]))/t, 100*(y[3]-x[3])/t}'
}

# Relative path from the page's folder to a picture in docs/, "" if it is not there.
picture() {
    local doc_dir=$1 file=$2
    if [[ -f $file ]]; then realpath --relative-to="$doc_dir" "$file"; fi
}

# The measured part: where and when, the goals, then every program's tables.
# $7: the root of the tree; $8: " --quick" for a quick run.
measured() {
    local data=$1 before=$2 start=$3 end=$4 monitor=$5 doc_dir=$6 root=$7 how=$8
    echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') with \`bench/run${how}\` on" \
         "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs), $(nproc) cores, $(uname -srm)."
    echo "Other work on the machine in the 3 s before the run: $(busy_between "$before" "$start");" \
         "during the run (the benchmark's own load included): $(busy_between "$start" "$end")."
    echo
    echo "### Goals"
    echo
    { cat "$data"/[123]-*.out; monitor_goals "$data"; } | goal_table
    echo
    grep -v '^GOAL' "$data/1-transfer.out"
    echo "![Edge lateness, ours against literal](performance-edges.png)"
    echo
    grep -hv '^GOAL' "$data/2-line.out" "$data/3-display.out"
    monitor_part "$data" "$monitor" "$doc_dir" "$root"
}

monitor_part() {
    local data=$1 monitor=$2 doc_dir=$3 root=$4 shot
    if [[ -z $monitor ]]; then
        echo "### Line monitor"
        echo
        echo "Not measured: this build has no line monitor (no target linkwart-bench-monitor or fenster_bench)."
        return
    fi
    [[ -f $data/4-monitor.out ]] && cat "$data/4-monitor.out"
    if [[ -f $data/5-redraw-10min.out ]]; then
        echo "### Redrawing the monitor's waveform (offscreen, a busy line at rate 1000 in memory)"
        echo
        redraw_table "$data/5-redraw-10min.out"
        redraw_table "$data/5-redraw-hour.out"
    fi
    shot=$(picture "$doc_dir" "$root/docs/monitor.png")
    [[ -n $shot ]] && echo "![The line monitor's window](${shot})"
    return 0
}

# Replaces the measured part of the page $1 by the file $2, keeping the rest.
write_measured() {
    local doc=$1 part=$2
    local begin='<!-- bench/run: measured part begins -->'
    local finish='<!-- bench/run: measured part ends -->'
    [[ -f $doc ]] || printf '# Performance\n' >"$doc"
    grep -qxF "$begin" "$doc" || printf '\n%s\n%s\n' "$begin" "$finish" >>"$doc"
    awk -v begin="$begin" -v finish="$finish" -v part="$part" '
        $0 == begin { print; while ((getline line < part) > 0) print line; skip = 1; next }
        $0 == finish { skip = 0 }
        !skip' "$doc" >"$doc.new"
    mv "$doc.new" "$doc"
}
