#!/usr/bin/env bash
# Cross-builds the Windows programs and their tests for the test run
# (build-win/; scripts/build-windows.sh makes the zip and the installer), and
# the Linux library that the serial port's test preloads into Wine (in the
# Linux build). Does nothing without the cross-compiler: scripts/test-windows.sh
# says so and skips.
# Usage: scripts/build-windows-tests.sh [LINUX_BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
win_build=build-win

command -v x86_64-w64-mingw32-g++-posix >/dev/null || exit 0

cmake --build "$linux_build" --target pty_modem_lines
echo "=== Build ${win_build} (Windows, mingw-w64) ==="
# A fresh folder is a unity build, as in test.sh (measured: 86 s against
# about 150 s). A folder that exists keeps its settings and its toolchain.
fresh=()
if [ ! -f "$win_build/CMakeCache.txt" ]; then
  fresh=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_UNITY_BUILD=ON)
fi
cmake -S . -B "$win_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${fresh[@]}" \
  -DLINKWART_WERROR=ON -DLINKWART_PTY_MODEM_LINES="$PWD/$linux_build/tests/pty_modem/pty_modem_lines.so"
cmake --build "$win_build" -j "$(nproc)"
