#!/usr/bin/env bash
# The README's picture of PulseView with this project's sigrok decoder over a
# recording (a text with one damaged frame), taken on a virtual X server.
#
# Usage: scripts/pulseview-bild.sh [BUILD_DIR]   (writes docs/pulseview.png)
# Needs the build's sigrok_aufnahmen, and pulseview, xvfb, xwd (x11-apps) and
# netpbm from Debian (scripts/install-deps.sh --tests installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target sigrok_aufnahmen >/dev/null
"$build/tests/sigrok/sigrok_aufnahmen" "$work"
# PulseView's session setup: the decoder on the recording's one signal, and
# a zoom that shows three frames.
cat >"$work/setup.pvs" <<'SETUP'
[General]
decode_signals=1
views=1

[decode_signal0]
name=Linkwart 3
decoders=1
decoder0\id=linkwart3
decoder0\options=0
channels=1
channel0\name=Leitung
channel0\assigned_signal_name=leitung

[view0]
scale=0.0009
SETUP

# A home of its own, so that no earlier PulseView session is restored.
export HOME="$work/home" SIGROKDECODE_DIR="$PWD/sigrok" PYTHONDONTWRITEBYTECODE=1
mkdir -p "$HOME"
xvfb-run -a -s "-screen 0 1000x300x24" bash -c '
  pulseview -c -i "$1/gekippt.vcd" -I vcd:downsample=1000 -s "$1/setup.pvs" >"$1/pulseview.log" 2>&1 &
  sleep 10
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >docs/pulseview.png
  kill %1' _ "$work"
echo "docs/pulseview.png geschrieben."
