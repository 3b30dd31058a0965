#!/usr/bin/env bash
# Builds Linkwart 3 and runs the whole test suite three times: as it ships,
# under AddressSanitizer+UndefinedBehaviorSanitizer, and under ThreadSanitizer.
# Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)

run_suite() {
  local dir=$1 sanitize=$2
  echo "=== Build ${dir} (sanitizer: ${sanitize:-none}) ==="
  # A folder ./run.sh configured keeps its settings: changing them would
  # rebuild everything. A fresh one (as on CI) treats warnings as errors.
  local werror=()
  [ -f "$dir/CMakeCache.txt" ] || werror=(-DLINKWART_WERROR=ON)
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKWART_SANITIZE="$sanitize" "${werror[@]}"
  cmake --build "$dir" -j "$jobs"
  # Real-time tests can lose a character to a host that pauses the virtual
  # machine; they alone get up to three tries.
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" -LE realtime
  ctest --test-dir "$dir" --output-on-failure -L realtime --repeat until-pass:3 --timeout 300
}

run_suite build ""
run_suite build-asan "address,undefined"
run_suite build-tsan "thread"
echo "Alle Tests bestanden."
