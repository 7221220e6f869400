#!/usr/bin/env bash
# Builds the normal and the sanitizer variant and runs the whole test suite of each inside a
# private network namespace with only loopback up; the USB link's test also runs under
# ThreadSanitizer, and every fuzz target runs for 20 s (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kmv7_install_deps

jobs=$(nproc)

# build_variant <dir> <target> <cmake options...>
build_variant()
{
    local dir=$1 target=$2
    shift 2
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs" --target "$target"
}

# run_suite <dir> [ctest options...]: ctest in a fresh network namespace; root uses it directly,
# anyone else through a user namespace of their own.
run_suite()
{
    local dir=$1
    shift
    local ns=(unshare -n)
    [ "$(id -u)" -eq 0 ] || ns=(unshare -r -n)
    "${ns[@]}" bash -c 'ip link set lo up && dir=$1 && shift && exec ctest --test-dir "$dir" --output-on-failure "$@"' \
        _ "$dir" --parallel "$jobs" "$@"
}

# Debug builds: the suite is dominated by compiling, which optimisation only slows down.
build_variant build-test all -DCMAKE_BUILD_TYPE=Debug
build_variant build-asan all -DCMAKE_BUILD_TYPE=Debug -DKMV7_SANITIZE=ON -DKMV7_BUILD_BENCH=OFF
build_variant build-tsan tst_usblink -DCMAKE_BUILD_TYPE=Debug -DKMV7_TSAN=ON -DKMV7_BUILD_BENCH=OFF

status=0
echo "== normal build =="
run_suite build-test 2>&1 | tee build-test/suite.log || status=1
echo "== sanitizer build (address, undefined) =="
run_suite build-asan 2>&1 | tee build-asan/suite.log || status=1
echo "== thread sanitizer: USB link =="
run_suite build-tsan -R '^tst_usblink$' 2>&1 | tee build-tsan/suite.log || status=1
echo "== fuzzing (libFuzzer, address, undefined), 20 s per target =="
mkdir -p build-fuzz
KMV7_JOBS=$jobs scripts/fuzz.sh 20 2>&1 | tee build-fuzz/fuzz.log || status=1

# One line over the runs, from ctest's and the fuzz script's own summaries.
cat build-test/suite.log build-asan/suite.log build-tsan/suite.log build-fuzz/fuzz.log \
    | awk '/tests failed out of/ { failed += $4; total += $NF }
           /^fuzz targets:/ { fuzzed = 1; fpassed += $3; ffailed += $5 }
           END { printf "all runs: %d passed, %d failed; ", total - failed, failed
                 if (fuzzed) printf "fuzz targets: %d passed, %d failed\n", fpassed, ffailed
                 else print "fuzz targets: not run (build failed)" }'
exit $status
