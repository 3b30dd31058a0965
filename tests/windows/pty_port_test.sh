#!/usr/bin/env bash
# The Windows serial port under Wine, on a pseudo-terminal that this test
# makes and gives COM5 to (through wine-run.sh). A pseudo-terminal has no
# modem lines; the preloaded pty_modem_lines.so gives it RTS and DTR, which
# it writes down with their times, and CTS, which this side sets. The
# program's port opens, its RTS is seen here, CTS set here is read and wakes
# its wait for EV_CTS, closing the port clears RTS, a frame the Windows
# station sends is decoded here from the RTS changes as the frame format
# says, and a COM port that does not exist gets the program's message.
# Usage: pty_port_test.sh COM_PORT_PROBE_EXE STATION_EXE PTY_MODEM_LINES_SO WINE_PREFIX
# Exits 77 (skipped) where the helper was not built or python3 is missing.
set -euo pipefail
probe=$1 station=$2 preload=$3 prefix=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh

[ -f "$preload" ] || { echo "pty_modem_lines.so fehlt (Ziel pty_modem_lines des Linux-Builds)"; exit 77; }
command -v python3 >/dev/null || { echo "python3 fehlt"; exit 77; }

work=$(mktemp -d)
holder=''
finish() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  "$wine_run" "$prefix" --stop
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FEHLER: $*" >&2
  cat "$work/probe.err" "$work/lines" 2>/dev/null >&2 || true
  exit 1
}

# The pseudo-terminal stays as long as its master is open.
python3 -c 'import os, time
master, slave = os.openpty()
print(os.ttyname(slave), flush=True)
time.sleep(600)' >"$work/tty-name" &
holder=$!
for _ in $(seq 100); do [ -s "$work/tty-name" ] && break; sleep 0.1; done
tty=$(cat "$work/tty-name")
ln -s "$tty" "$work/tty"
changes=0
set_cts() {
  changes=$((changes + 1))
  echo "$1 $changes" >"$work/cts.new"
  mv "$work/cts.new" "$work/cts"
}
echo "0 0" >"$work/cts"

# wine-run.sh gives a COM number to a pseudo-terminal and to nothing else:
# these it refuses before Wine starts.
for wrong in "5:/dev/ttyS0" "0:$tty" "10:$tty" "5:/dev/pts/999999" "5:$tty/" "5:$work/tty"; do
  status=0
  LINKWART_WINE_PTY=$wrong "$wine_run" "$prefix" cmd /c exit >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "wine-run.sh nahm LINKWART_WINE_PTY=$wrong an (Status $status)"
done

on_com5() {
  LD_PRELOAD=$preload LINKWART_PTY_MODEM=$work LINKWART_WINE_PTY="5:$tty" "$wine_run" "$prefix" "$@"
}
rts_now() { awk '$2 == "RTS" { level = $3 } END { print level + 0 }' "$work/lines" 2>/dev/null || echo 0; }

coproc port { on_com5 "$probe" '\\.\COM5' 2>"$work/probe.err"; }
port_pid=$!
# Descriptors of our own, so that closing ours ends the probe's input.
exec {to_port}>&"${port[1]}" {from_port}<&"${port[0]}"
eval "exec ${port[1]}>&- ${port[0]}<&-"
ask() { echo "$1" >&"$to_port"; }
answer() { local line; read -r -t 60 line <&"$from_port" || line="(keine Antwort)"; echo "$line"; }
expect() {  # COMMAND ANSWER
  ask "$1"
  local got
  got=$(answer)
  [ "$got" = "$2" ] || fail "\"$1\" ergab \"$got\", erwartet \"$2\""
}

[ "$(answer)" = offen ] || fail "COM5 öffnet nicht"
echo "COM5 offen ($tty)"

for level in 1 0 1 0; do
  expect "rts $level" ok
  [ "$(rts_now)" = "$level" ] || fail "RTS $level gesetzt, hier $(rts_now)"
done
echo "RTS: gesetzt und gelöscht, hier gesehen"

for level in 1 0 0 1 0; do
  set_cts "$level"
  expect cts "cts $level"
done
echo "CTS: hier gesetzt, von GetCommModemStatus gelesen"

# A wait that nothing ends runs out; one that a change of CTS ends returns
# long before its 20 s (a look every 20 s would take them all).
ask "warte 300"
armed=$(answer)
ended=$(answer)
[ "$armed $ended" = "warte abgelaufen" ] || fail "eine Wartezeit ohne Wechsel endete als \"$armed $ended\""
for level in 1 0; do
  ask "warte 20000"
  [ "$(answer)" = warte ] || fail "die Wartezeit begann nicht"
  sleep 0.3
  set_cts "$level"
  started=$SECONDS
  got=$(answer)
  [ "$got" = "geweckt cts $level" ] || fail "CTS $level weckte nicht: \"$got\""
  [ $((SECONDS - started)) -lt 10 ] || fail "geweckt erst nach $((SECONDS - started)) s"
done
echo "EV_CTS: der Wechsel weckt die Wartezeit"

expect "rts 1" ok
expect schliesse geschlossen
[ "$(rts_now)" = 0 ] || fail "RTS blieb nach dem Schließen gesetzt"
echo "Schließen: RTS gelöscht"
exec {to_port}>&-
wait "$port_pid" || true

# One frame per character, decoded from the times of the RTS changes the
# way the frame format puts it: the start bit, then 20 bits read 1.5 bit
# times after the start edge and every bit time on (destination, source,
# data, check word, MSB first), the next start edge after 22.5 bit times.
rate=50
bit_ns=20000000
before=$(wc -l <"$work/lines")
on_com5 "$station" '\\.\COM5' "$rate" 4 3 Ok 2>>"$work/probe.err" || fail "die Windows-Station sendete nicht"
frames=$(tail -n +"$((before + 1))" "$work/lines" | awk -v t="$bit_ns" '
  function crc4(word,   c, i, bit, top) {  # x^4 + x + 1, MSB first, from 0
    c = 0
    for (i = 15; i >= 0; i--) {
      bit = int(word / 2 ^ i) % 2; top = int(c / 8) % 2; c = (c * 2) % 16
      if (top != bit) c = c - c % 4 + 3 - c % 4
    }
    return c
  }
  function level(x,   i, l) { l = 0; for (i = 1; i <= n && at[i] <= x; i++) l = up[i]; return l }
  $2 == "RTS" { n++; at[n] = $1; up[n] = $3 }
  END {
    from = 0
    for (i = 1; i <= n; i++) {
      if (up[i] != 1 || at[i] < from) continue
      v = 0
      for (k = 0; k < 20; k++) v = v * 2 + level(at[i] + 1.5 * t + k * t)
      z = int(v / 65536); q = int(v / 4096) % 16; d = int(v / 16) % 256
      printf "%d %d %d %s\n", z, q, d, (v % 16 == crc4(((z * 16 + q) % 256) * 256 + d) ? "heil" : "verletzt")
      from = at[i] + 22.5 * t
    }
  }')
expected=$(printf '4 3 %d heil\n4 3 %d heil' "'O" "'k")
[ "$frames" = "$expected" ] || fail "gesendet \"Ok\" an 4 von 3, gelesen: $frames"
echo "Rahmen: \"Ok\" von der Windows-Station hier dekodiert"

status=0
missing=$(on_com5 "$probe" '\\.\COM42' 2>/dev/null) || status=$?
if [ "$status" != 1 ] || [ "$missing" != $'Fehler: 2\n\\\\.\\COM42: Gerät nicht vorhanden' ]; then
  fail "COM42: \"$missing\" (Status $status)"
fi
echo "COM42: $missing"
