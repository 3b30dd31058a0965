# shellcheck shell=bash
# The Windows window under Wine and Xvfb, for the window's tests to source
# with all their arguments, the first three being
#   LINKWART3_EXE WINDOW_PROBE_EXE WINE_PREFIX
# a session of its own with the window on virtual lines of the test alone,
# the probe that asks its controls, clicks as a user makes them, and the
# window closed (and its log shown) when the test ends. Needs xvfb-run and
# xdotool; a test that lacks them is skipped (77).

if [ -z "${LINKWART_WINDOW_TEST_DISPLAY:-}" ]; then
  if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "xvfb-run or xdotool missing"
    exit 77
  fi
  exec env LINKWART_WINDOW_TEST_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi
program=$1 probe_exe=$2 prefix=$3
# Wine reads a program's arguments in the locale's character set: texts
# pass to the probe as UTF-8 whatever locale the machine has (none on a
# fresh CI machine).
export LC_ALL=C.UTF-8

wine_run=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../scripts/wine-run.sh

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
# The window remembers its fields per user (in the prefix's registry): each
# test starts it from the defaults, whatever an earlier one left.
"$wine_run" "$prefix" reg delete 'HKCU\Software\Linkwart\Linkwart3' /f >>"$log" 2>&1 || true
# Starts the window with the arguments given (a test may start it again).
start_window() {
  LINKWART_COM1="sim:$line" LINKWART_COM2="sim:$line-2" "$wine_run" "$prefix" "$program" "$@" >>"$log" 2>&1 &
  window=$!
}
probe() { "$wine_run" "$prefix" "$probe_exe" "$@" 2>>"$log"; }
# A window that does not close within half a minute is ended: a stale one
# would answer the next try's probe in place of its own window.
stop_window() {
  probe close >/dev/null || true
  timeout 30 tail --pid="$window" -f /dev/null || kill "$window" 2>/dev/null || true
}
finish() {
  stop_window
  cat "$log"
  rm -f "$log"
}
start_window
trap finish EXIT

click() {
  local x y
  read -r x y < <(probe where "$1")
  xdotool mousemove "$x" "$y" click 1
}

# Replaces the text to send with $1, as typed on the keyboard.
type_text() {
  click mSend
  xdotool key ctrl+End ctrl+shift+Home Delete
  xdotool type --delay 20 "$1"
  say getippt
  local typed
  typed=$(probe text mSend)
  [ "$typed" = "$1" ] || { echo "getippt, aber im Feld steht: $typed"; exit 1; }
}
