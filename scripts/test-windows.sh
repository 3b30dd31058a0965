#!/usr/bin/env bash
# The Windows build under Wine: cross-builds it (build-win/, through
# scripts/build-windows-tests.sh), runs its tests, and lets a Windows station
# and a Linux station exchange the sample text both ways on one virtual line
# at rate 100; the text must arrive whole (see judge). Skips, saying why,
# where Wine cannot be started safely, unless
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

scripts/build-windows-tests.sh "$linux_build"

status=0
scripts/wine-run.sh "$prefix" "$win_build/tests/windows/protocol_test.exe" --gtest_list_tests >/dev/null || status=$?
[ "$status" -ne 77 ] || skip "Wine lässt sich hier nicht sicher starten (siehe oben)."

ctest --test-dir "$win_build" --output-on-failure -j "$(nproc)" -LE realtime
# The window's test sends in real time (under Xvfb): three tries, as the
# real-time tests of the Linux builds.
ctest --test-dir "$win_build" --output-on-failure -L realtime --repeat until-pass:3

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
  "${listener[@]}" "$listen_device" 100 4 "$frames" 120 >"$work/$direction.out" 2>"$work/$direction.err" &
  local pid=$!
  for _ in $(seq 300); do
    grep -q bereit "$work/$direction.err" 2>/dev/null && break
    sleep 0.1
  done
  "${sender[@]}" "$send_device" 100 4 3 "$text"
  wait "$pid" || true
  # A damaged frame may carry the byte 0, which the shell drops from a
  # string; the sample text holds no byte 1 to mistake it for.
  if judge "$(tr '\0' '\1' <"$work/$direction.out"; echo .)" "$direction"; then
    return 0
  fi
  od -c "$work/$direction.out" | head -20 >&2
  cat "$work/$direction.err" >&2
  return 1
}

# The text arrives whole, as the Linux real-time tests judge it: in order,
# each character either intact and right or shown damaged (its frame's byte
# and "~"), none shown intact but wrong, none missing, and at most
# $most_damaged damaged. A host that holds this virtual machine up for tens
# of milliseconds (measured: 77 ms in the middle of a frame) spoils the frame
# it falls into, whichever station it holds up; no program can prevent that,
# but none may turn it into a wrong character. A damaged frame beyond the
# text's length is one more (noise turned into a frame), not a lost character.
# The sample text holds no "~".
most_damaged=2
judge() {
  local LC_ALL=C
  local got=${1%.} direction=$2 p=0 i=0 damaged=0 tildes next
  # The frames: a byte and its run of "~". The text holds no "~", so a run
  # of odd length makes the byte a damaged frame, and every further pair of
  # "~" is a damaged frame whose byte was "~".
  local -a frames=()
  while [ "$p" -lt "${#got}" ]; do
    tildes=${got:p+1}
    tildes=${tildes%%[!~]*}
    next=$(( p + 1 + ${#tildes} ))
    if [ "${got:p:1}" = "~" ]; then
      tildes="~$tildes"
      frames+=("")
    elif [ $(( ${#tildes} % 2 )) -eq 1 ]; then
      frames+=("")
      tildes=${tildes:1}
    else
      frames+=("${got:p:1}")
    fi
    for ((n = 0; n < ${#tildes} / 2; n++)); do frames+=(""); done
    p=$next
  done
  local k
  for ((k = 0; k < ${#frames[@]}; k++)); do
    if [ -z "${frames[k]}" ]; then
      damaged=$((damaged + 1))
      # It stands for a character unless as many frames follow as characters remain.
      if [ $(( ${#frames[@]} - k - 1 )) -lt $(( ${#text} - i )) ]; then
        i=$((i + 1))
      fi
    elif [ "$i" -lt "${#text}" ] && [ "${frames[k]}" = "${text:i:1}" ]; then
      i=$((i + 1))
    else
      echo "$direction: Zeichen $i kam unversehrt, aber falsch an." >&2
      return 1
    fi
  done
  if [ "$i" -lt "${#text}" ]; then
    echo "$direction: ab Zeichen $i fehlt der Text." >&2
    return 1
  fi
  if [ "$damaged" -gt "$most_damaged" ]; then
    echo "$direction: $damaged Rahmen beschädigt, höchstens $most_damaged erlaubt." >&2
    return 1
  fi
  echo "$direction: ${#text} Zeichen in Ordnung, davon $damaged beschädigt angezeigt."
}

# Like the real-time tests of the Linux builds, up to three tries.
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
