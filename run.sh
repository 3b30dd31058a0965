#!/usr/bin/env bash
# Installs what is missing, builds Linkwart 3 and starts it with the
# arguments given. Port 1 is the virtual line sim:demo unless LINKWART_COM1
# or --com1 names another port; the same command in a second terminal is a
# second station on that line.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKWART_SANITIZE= -DLINKWART_WERROR=OFF >/dev/null
cmake --build build -j "$(nproc)" --target linkwart3 linkwart-monitor
export LINKWART_COM1="${LINKWART_COM1:-sim:demo}"
exec build/ui/linkwart3 "$@"
