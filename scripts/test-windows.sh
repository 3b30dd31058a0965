#!/usr/bin/env bash
# The Windows build under Wine: cross-builds it (build-win/), runs its tests,
# and lets a Windows station and a Linux station exchange the sample text
# both ways on one virtual line at rate 100; every character must arrive
# intact. Skips, saying why, where Wine cannot be started safely, unless
# LINKWART_REQUIRE_WINE=1 (CI), which makes that a failure.
# Usage: scripts/test-windows.sh [LINUX_BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=${1:-build}
win_build=build-win
prefix="$PWD/$win_build/wine"

skip() {
  if [ "${LINKWART_REQUIRE_WINE:-0}" = 1 ]; then
    echo "Windows-Tests: $1" >&2
    exit 1
  fi
  echo "Windows-Tests übersprungen: $1"
  exit 0
}

command -v x86_64-w64-mingw32-g++-posix >/dev/null || skip "der Cross-Compiler fehlt (g++-mingw-w64-x86-64-posix)."

echo "=== Build ${win_build} (Windows, mingw-w64) ==="
cmake -S . -B "$win_build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLINKWART_WERROR=ON
cmake --build "$win_build" -j "$(nproc)"

status=0
scripts/wine-run.sh "$prefix" "$win_build/tests/windows/protocol_test.exe" --gtest_list_tests >/dev/null || status=$?
[ "$status" -ne 77 ] || skip "Wine lässt sich hier nicht sicher starten (siehe oben)."

ctest --test-dir "$win_build" --output-on-failure -j "$(nproc)"

echo "=== Eine Windows- und eine Linux-Station auf einer Leitung ==="
cmake --build "$linux_build" --target linkwart_station linkwart_listener
text=$'We arrived here at nine o\'clock this morning. All well. Thank \r\nGod, the cable is laid, and is in perfect working order.\r\n'
frames=${#text}
line="wine-$$"
linux_device="sim:$line"
windows_device="sim:Z:\\dev\\shm\\linkwart-$line"
work=$(mktemp -d)
trap 'rm -rf "$work" "/dev/shm/linkwart-$line"' EXIT

# One direction, once: the listener starts, says "bereit", the sender sends.
exchange_once() {
  local direction=$1 listen_device=$2 send_device=$3
  shift 3
  local -a listener=() sender=()
  while [ "$1" != -- ]; do listener+=("$1"); shift; done
  shift
  sender=("$@")
  LINKWART_COM1="$listen_device" "${listener[@]}" 100 4 "$frames" 120 >"$work/$direction.out" 2>"$work/$direction.err" &
  local pid=$!
  for _ in $(seq 300); do
    grep -q bereit "$work/$direction.err" 2>/dev/null && break
    sleep 0.1
  done
  LINKWART_COM1="$send_device" "${sender[@]}" 100 4 3 "$text"
  wait "$pid" || true
  if cmp -s "$work/$direction.out" <(printf '%s' "$text"); then
    echo "$direction: ${frames} Zeichen, alle unversehrt."
  else
    echo "$direction: angekommen ist etwas anderes:" >&2
    od -c "$work/$direction.out" | head -20 >&2
    cat "$work/$direction.err" >&2
    return 1
  fi
}

# Like the real-time tests of the Linux builds, up to three tries: a host
# that pauses this virtual machine can spoil a character through no fault of
# either station.
exchange() {
  local try
  for try in 1 2 3; do
    if exchange_once "$@"; then
      return 0
    fi
    echo "Versuch $try misslungen." >&2
  done
  return 1
}

wine_run=(scripts/wine-run.sh "$prefix")
exchange "Linux -> Windows" "$windows_device" "$linux_device" \
  "${wine_run[@]}" "$win_build/tests/windows/linkwart_listener.exe" -- "$linux_build/tests/linkwart_station"
exchange "Windows -> Linux" "$linux_device" "$windows_device" \
  "$linux_build/tests/linkwart_listener" -- "${wine_run[@]}" "$win_build/tests/windows/linkwart_station.exe"
echo "Windows-Tests bestanden."
