#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang++ in build-fuzz/ and runs them, in parallel,
# under AddressSanitizer and UndefinedBehaviorSanitizer inside a private network namespace.
#
#     scripts/fuzz.sh [seconds] [target...]      (default: 600 s, every target)
#
# A crash, leak, time-out, memory blow-up or sanitizer report fails the run. The input that caused
# it is kept as build-fuzz/artifacts/<target>/crash-<sha1> (or leak-, timeout-, oom-), the run's
# output as build-fuzz/logs/<target>.log; build-fuzz/fuzz/fuzz_<target> <input> replays it.
# Inputs that reached new code are kept between runs in build-fuzz/corpus/<target>/; the seeds in
# fuzz/corpus/<target>/ and the dictionary fuzz/<target>.dict, where there is one, are only read.
# The last line sums up: "fuzz targets: N passed, M failed".
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[ $# -gt 0 ] && shift
targets=("$@")
dir=build-fuzz
jobs=${KMV7_JOBS:-$(nproc)}

if [ "${KMV7_FUZZ_NAMESPACE:-}" != 1 ]; then
    source scripts/deps.sh
    kmv7_install_deps
    cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
        -DKMV7_FUZZ=ON >/dev/null
    cmake --build "$dir" --parallel "$jobs"
    # Root makes the namespace directly, anyone else through a user namespace of their own.
    ns=(unshare -n)
    [ "$(id -u)" -eq 0 ] || ns=(unshare -r -n)
    exec env KMV7_FUZZ_NAMESPACE=1 "${ns[@]}" "$PWD/scripts/fuzz.sh" "$seconds" "${targets[@]}"
fi

ip link set lo up
[ ${#targets[@]} -gt 0 ] || mapfile -t targets <"$dir/fuzz/targets.txt"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=Europe/Amsterdam QTDIR=kmv7-fuzz

# fuzz_one <target>: one run; its exit status goes to logs/<target>.rc.
fuzz_one()
{
    local target=$1
    local program=$dir/fuzz/fuzz_$target seeds=fuzz/corpus/$target
    local log=$dir/logs/$target.log status=0
    if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
        echo "no program $program or no seed folder $seeds" >"$log"
        echo 1 >"$dir/logs/$target.rc"
        return
    fi
    local options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix="$dir/artifacts/$target/")
    # Words the code compares input with inside Qt, where the fuzzer cannot watch.
    [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
    mkdir -p "$dir/corpus/$target" "$dir/artifacts/$target"
    "$program" "${options[@]}" "$dir/corpus/$target" "$seeds" >"$log" 2>&1 || status=$?
    echo "$status" >"$dir/logs/$target.rc"
}

mkdir -p "$dir/logs"
echo "fuzzing ${targets[*]} for $seconds s each, at most $jobs at a time"
for target in "${targets[@]}"; do
    rm -f "$dir/logs/$target.rc"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    fuzz_one "$target" &
done
wait

passed=0
failed=0
for target in "${targets[@]}"; do
    log=$dir/logs/$target.log
    if [ "$(cat "$dir/logs/$target.rc" 2>/dev/null)" = 0 ]; then
        passed=$((passed + 1))
        runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$log" | tail -n1)
        echo "fuzz_$target: passed, ${runs}s"
    else
        failed=$((failed + 1))
        echo "fuzz_$target: FAILED, see $log"
        tail -n 60 "$log"
    fi
done
echo "fuzz targets: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
