#!/usr/bin/env bash
# The Windows window under Wine and Xvfb, as a user drives it: it starts on
# a virtual line of its own (which it hears itself on), a text is typed into
# the text to send, "sende Text" is clicked, and the received memo shows the
# text (as window_probe judges it). Real time: the text goes out at rate 100. Exits 77 (skipped) where
# Xvfb or xdotool is missing.
# Usage: window_test.sh LINKWART3_EXE WINDOW_PROBE_EXE WINE_PREFIX
set -euo pipefail
program=$1 probe=$2 prefix=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run.sh

if [ -z "${LINKWART_WINDOW_TEST_DISPLAY:-}" ]; then
  command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "xvfb-run or xdotool missing"; exit 77; }
  exec env LINKWART_WINDOW_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

# A Wine session that the headless tests left running (its server stays half
# a minute) has no display; a window opened in it was never seen, three tries
# in a row on a fresh clone. This test's window starts a session of its own.
"$wine_run" "$prefix" --stop

line="fenster-$$"
start=$SECONDS
say() { echo "$((SECONDS - start)) s: $*"; }
# Wine's server, started here, stays half a minute after its last program:
# not on the test's output, which CTest reads until every holder closed it.
log=$(mktemp)
LINKWART_COM1="sim:$line" LINKWART_COM2="sim:$line-2" "$wine_run" "$prefix" "$program" >"$log" 2>&1 &
window=$!
probe() { "$wine_run" "$prefix" "$probe" "$@" 2>>"$log"; }
# A window that does not close within half a minute is ended: a stale one
# would answer the next try's probe in place of its own window.
finish() {
  probe close >/dev/null || true
  timeout 30 tail --pid="$window" -f /dev/null || kill "$window" 2>/dev/null || true
  cat "$log"
  rm -f "$log"
}
trap finish EXIT

click() {
  local where
  where=$(probe where "$1")
  xdotool mousemove ${where} click 1
}

text="Hallo, Welt!"
click mSend
xdotool key ctrl+End ctrl+shift+Home Delete
xdotool type --delay 20 "$text"
say getippt
typed=$(probe text mSend)
[ "$typed" = "$text" ] || { echo "getippt, aber im Feld steht: $typed"; exit 1; }
click bSende
say gesendet

if received=$(probe await mEmpf "$text"); then
  say "empfangen: $received"
else
  echo "empfangen statt \"$text\": \"$received\""
  exit 1
fi
