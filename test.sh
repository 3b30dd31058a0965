#!/usr/bin/env bash
# Builds Linkwart 3 and runs the whole test suite three times: as it ships,
# under AddressSanitizer+UndefinedBehaviorSanitizer, and under ThreadSanitizer;
# then the Windows build under Wine.
# Installs missing Debian packages first: those ./run.sh needs and the tests'.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh --tests

jobs=$(nproc)

# Prints how long the step took that began at $1 (in $SECONDS).
took() {
  echo "=== $2: $((SECONDS - $1)) s ==="
}

build_suite() {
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
  # ./run.sh configures build/ without the tests; they join it here.
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKWART_SANITIZE="$sanitize" \
    -DLINKWART_BUILD_TESTS=ON "${fresh[@]}"
  cmake --build "$dir" -j "$jobs"
  took "$start" "$dir gebaut"
}

# Many tests wait on child processes, a display or a line more than they
# compute: twice as many at once as there are processors.
test_suite() {
  local dir=$1 start=$SECONDS
  ctest --test-dir "$dir" --output-on-failure -j $((2 * jobs)) -LE realtime
  took "$start" "$dir: Tests"
}

# Real-time tests can lose a character to a host that pauses the virtual
# machine; they alone get up to three tries. They hold a lock and run one
# at a time.
realtime_suite() {
  local dir=$1 start=$SECONDS
  ctest --test-dir "$dir" --output-on-failure -L realtime --repeat until-pass:3 --timeout 300
  took "$start" "$dir: Echtzeit-Tests"
}

# The real-time tests mostly wait on the line, so the next build runs beside
# them, at idle priority (SCHED_IDLE): it gets only the processor time they
# leave, and their timing stays as it is alone (measured: the plain build's
# real-time tests took 145 s beside the ASan+UBSan build, 149 s alone, all
# passing at the first try; the build took 156 s beside them). Its output
# follows once it is done.
beside_pid=""
beside_log=$(mktemp)
trap 'if [ -n "$beside_pid" ]; then kill -- "-$beside_pid" 2>/dev/null || true; fi; rm -f "$beside_log"' EXIT
export -f took build_suite
export jobs
# Where a system refuses the idle class, the lowest nice level comes closest.
idle=(chrt --idle 0)
"${idle[@]}" true 2>/dev/null || idle=(nice -n 19)
build_beside() {
  # A session of its own, so that stopping the script stops the compilers too.
  setsid "${idle[@]}" bash -c 'set -euo pipefail; "$@"' build_beside "$@" >"$beside_log" 2>&1 &
  beside_pid=$!
}
await_beside() {
  local status=0
  wait "$beside_pid" || status=$?
  beside_pid=""
  cat "$beside_log"
  return "$status"
}

build_suite build ""
test_suite build
build_beside build_suite build-asan "address,undefined"
realtime_suite build
await_beside
test_suite build-asan
build_beside build_suite build-tsan "thread"
realtime_suite build-asan
await_beside
test_suite build-tsan
# Two classes of one name in one namespace, linked into one program, break
# the one-definition rule unseen: only a link-time-optimised link compares
# them. The two programs link every library of the station and the monitor.
odr_check() {
  local start=$SECONDS
  cmake -S . -B build-odr -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLINKWART_ODR_CHECK=ON \
    -DLINKWART_WERROR=ON -DLINKWART_BUILD_TESTS=OFF -DCMAKE_UNITY_BUILD=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG"
  cmake --build build-odr -j "$jobs" --target linkwart3 linkwart-monitor
  took "$start" "build-odr: eine Definition je Klasse"
}
# The Windows build for the tests under Wine below, then the check above.
windows_and_odr() {
  scripts/build-windows-tests.sh build
  odr_check
}
export -f odr_check windows_and_odr

# The Windows build is tested under Wine, and a Windows station and a Linux
# station of the first build share one line.
build_beside windows_and_odr
realtime_suite build-tsan
await_beside
start=$SECONDS
scripts/test-windows.sh build
took "$start" "build-win: Tests"
echo "Alle Tests bestanden ($((SECONDS / 60)) min $((SECONDS % 60)) s)."
