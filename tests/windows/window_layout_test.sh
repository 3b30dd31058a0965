#!/usr/bin/env bash
# The Windows window's screenshot under Wine and Xvfb against the layout
# table the Qt window is made from (window_layout.py): every control within
# 2 px of its place, found in the pixels. The window is caught while it
# sends a text with umlauts (put into the field by the probe, as xdotool
# cannot be relied on to type them) the second time, so that "aktiv" shows
# as well and the received memo holds the first; the picture stays
# at BILD.png for a person to look at. Real time, as the window's other
# test. Exits 77 (skipped) where Xvfb or xdotool is missing.
# Usage: window_layout_test.sh LINKWART3_EXE WINDOW_PROBE_EXE WINE_PREFIX LAYOUT.ui BILD.png
set -euo pipefail
table=$4 picture=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/window_session.sh" "$@"

# Sent once to see it arrive whole over the line (in Windows-1252), and
# again for the picture.
text="Grüße aus Köln: ÄÖÜ äöü ß."
probe set mSend "$text"
[ "$(probe text mSend)" = "$text" ] || { echo "im Feld steht nicht: $text"; exit 1; }
click bSende
received=$(probe await mEmpf "$text") || { echo "empfangen statt \"$text\": \"$received\""; exit 1; }
say "empfangen: $received"
click bSende
probe await lAktiv aktiv >/dev/null || { echo "\"aktiv\" erschien nicht"; exit 1; }
say aktiv

# Wine leaves the window's frame to a window manager, and Xvfb runs none:
# the X window is the client area, which the table's places are in.
x_window=$(xdotool search --name "^Linkwart 3 mit 20-Bit-Rahmen\$" | head -1)
shot=$(mktemp -d)
trap 'finish; rm -rf "$shot"' EXIT
xwd -silent -id "$x_window" >"$shot/bild.xwd"
xwdtopnm "$shot/bild.xwd" >"$shot/bild.ppm" 2>/dev/null
pnmtopng "$shot/bild.ppm" >"$picture" 2>/dev/null
say "Bild: $picture"
python3 "$here/window_layout.py" "$table" "$shot/bild.ppm"
