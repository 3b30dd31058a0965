#!/usr/bin/env bash
# The Windows window under Wine and Xvfb, as a user drives it: it starts on
# a virtual line of its own (which it hears itself on), a text is typed into
# the text to send, "sende Text" is clicked, and the received memo shows the
# text (as window_probe judges it). Real time: the text goes out at rate 100. Exits 77 (skipped) where
# Xvfb or xdotool is missing.
# Usage: window_test.sh LINKWART3_EXE WINDOW_PROBE_EXE WINE_PREFIX
set -euo pipefail
source "$(dirname "$0")/window_session.sh" "$@"

text="Hallo, Welt!"
type_text "$text"
click bSende
say gesendet

if received=$(probe await mEmpf "$text"); then
  say "empfangen: $received"
else
  echo "empfangen statt \"$text\": \"$received\""
  exit 1
fi
