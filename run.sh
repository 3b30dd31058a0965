#!/usr/bin/env bash
# Installs what building and running need and this machine lacks (the
# tests' packages are ./test.sh's), builds Linkwart 3 and starts it with the
# arguments given. Port 1 starts on the virtual line sim:demo unless the user
# chose another device in the window, or LINKWART_COM1 or --com1 names one;
# the same command in a second terminal is a second station on that line.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# A build folder configured before (by ./test.sh, too) is built as it is, so
# the two scripts never rebuild each other's work. A fresh one leaves the
# tests out: GoogleTest is among the tests' packages.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKWART_SANITIZE= -DLINKWART_WERROR=OFF \
    -DLINKWART_BUILD_TESTS=OFF >/dev/null
fi
cmake --build build -j "$(nproc)" --target linkwart3 linkwart-monitor
export LINKWART_DEFAULT_COM1="${LINKWART_DEFAULT_COM1:-sim:demo}"
exec build/ui/linkwart3 "$@"
