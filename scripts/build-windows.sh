#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests (build-win/), and the
# Linux library that the serial port's test preloads into Wine (in the Linux
# build). Does nothing without the cross-compiler: scripts/test-windows.sh
# says so and skips.
# Usage: scripts/build-windows.sh [LINUX_BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
win_build=build-win

command -v x86_64-w64-mingw32-g++-posix >/dev/null || exit 0

cmake --build "$linux_build" --target pty_modem_lines
echo "=== Build ${win_build} (Windows, mingw-w64) ==="
cmake -S . -B "$win_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLINKWART_WERROR=ON -DLINKWART_PTY_MODEM_LINES="$PWD/$linux_build/tests/pty_modem/pty_modem_lines.so"
cmake --build "$win_build" -j "$(nproc)"
