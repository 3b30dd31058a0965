#!/usr/bin/env bash
# Builds Linkwart 3 and runs the whole test suite three times: as it ships,
# under AddressSanitizer+UndefinedBehaviorSanitizer, and under ThreadSanitizer;
# then the Windows build under Wine.
# Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

jobs=$(nproc)

run_suite() {
  local dir=$1 sanitize=$2 start=$SECONDS
  echo "=== Build ${dir} (sanitizer: ${sanitize:-none}) ==="
  # A folder ./run.sh configured keeps its settings: changing them would
  # rebuild everything. A fresh one (as on CI) treats warnings as errors and
  # keeps line tables only (-g1: backtraces name file and line, and it
  # compiles faster). Sanitizers are meant to run at -O1: it halves their
  # compile time and still finds what -O2 finds. A unity build reads the
  # Qt and GoogleTest headers once for several files instead of once for
  # each: a third less processor time (measured: 387 s against 588 s for the
  # ASan+UBSan folder), worth it where everything is built once.
  local fresh=()
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    local level=-O2
    [ -z "$sanitize" ] || level=-O1
    fresh=(-DLINKWART_WERROR=ON -DCMAKE_UNITY_BUILD=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$level -g1 -DNDEBUG")
  fi
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKWART_SANITIZE="$sanitize" "${fresh[@]}"
  cmake --build "$dir" -j "$jobs"
  # Many tests wait on child processes, a display or a line more than they
  # compute: twice as many at once as there are processors.
  ctest --test-dir "$dir" --output-on-failure -j $((2 * jobs)) -LE realtime
  # Real-time tests can lose a character to a host that pauses the virtual
  # machine; they alone get up to three tries. They hold a lock and run one
  # at a time.
  ctest --test-dir "$dir" --output-on-failure -L realtime --repeat until-pass:3 --timeout 300
  echo "=== ${dir}: $((SECONDS - start)) s ==="
}

run_suite build ""
run_suite build-asan "address,undefined"
run_suite build-tsan "thread"
# The Windows build, cross-built and tested under Wine, and a Windows station
# and a Linux station of the first build on one line.
start=$SECONDS
scripts/test-windows.sh build
echo "=== build-win: $((SECONDS - start)) s ==="
echo "Alle Tests bestanden ($((SECONDS / 60)) min $((SECONDS % 60)) s)."
