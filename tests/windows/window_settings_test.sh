#!/usr/bin/env bash
# The Windows window keeps what the user set, as the Qt window does: the
# addresses typed and "Kollisionen vermeiden" turned off come back at the
# next start (from the registry), a broken saved value is left out, and a
# device on the command line holds ahead of the environment's. Exits 77
# (skipped) where Xvfb or xdotool is missing.
# Usage: window_settings_test.sh LINKWART3_EXE WINDOW_PROBE_EXE WINE_PREFIX
set -euo pipefail
source "$(dirname "$0")/window_session.sh" "$@"

expect() {  # COMMAND CONTROL WANTED
  local got
  got=$(probe "$1" "$2")
  [ "$got" = "$3" ] || { echo "$2: \"$got\" statt \"$3\""; exit 1; }
}

expect text eEAdr 3
expect checked cbVermeiden ja
probe set eEAdr 7
probe set eZAdr 9
click cbVermeiden
expect checked cbVermeiden nein
say geaendert
stop_window

# A rate that is no number, as another program might have left it.
"$wine_run" "$prefix" reg add 'HKCU\Software\Linkwart\Linkwart3\Com1' /v Baud /t REG_SZ /d schnell /f >>"$log" 2>&1
start_window --com1 "sim:$line-befehl"
expect text eEAdr 7
expect text eZAdr 9
expect checked cbVermeiden nein
expect text cbBaud 100
expect text cbGeraet "sim:$line-befehl"
say "wieder da"
