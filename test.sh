#!/usr/bin/env bash
# Builds Linkwart 3 and runs the whole test suite three times: as it ships,
# under AddressSanitizer+UndefinedBehaviorSanitizer, and under ThreadSanitizer.
# Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)

# A virtual processor that halts when it has nothing to do wakes late, by
# up to milliseconds (docs/performance.md), and the real-time tests then lose
# characters to the machine rather than to the program. Busy loops at idle
# priority, which give way to any other work at once, keep the processors
# awake while those tests run.
awake=()
stay_awake() {
  for _ in $(seq "$jobs"); do
    chrt --idle 0 sh -c 'while :; do :; done' &
    awake+=($!)
  done
}
let_sleep() {
  if [ "${#awake[@]}" -gt 0 ]; then
    kill "${awake[@]}" 2>/dev/null || true
    wait "${awake[@]}" 2>/dev/null || true
  fi
  awake=()
}
trap let_sleep EXIT

run_suite() {
  local dir=$1 sanitize=$2
  echo "=== Build ${dir} (sanitizer: ${sanitize:-none}) ==="
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKWART_SANITIZE="$sanitize" -DLINKWART_WERROR=ON
  cmake --build "$dir" -j "$jobs"
  # Real-time tests can lose a character to a host that pauses the virtual
  # machine; they alone get up to three tries.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE realtime
  stay_awake
  ctest --test-dir "$dir" --output-on-failure -L realtime --repeat until-pass:3 --timeout 300
  let_sleep
}

run_suite build ""
run_suite build-asan "address,undefined"
run_suite build-tsan "thread"
echo "Alle Tests bestanden."
