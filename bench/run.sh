#!/usr/bin/env bash
# Builds the program and the benchmarks optimised (RelWithDebInfo, in build/) and runs them, each
# in a network namespace of its own, as they use the device's fixed ports on loopback:
#   bench/run.sh                 every benchmark
#   bench/run.sh <filter>        the benchmarks whose name matches, e.g. StartUp or ConnectedCpu
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
kmv7_install_deps

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKMV7_BUILD_BENCH=ON >/dev/null
cmake --build build --parallel "$(nproc)" --target bench_jsoncodec bench_window

filter=${1:-.}
tests/netns-run.sh build/bench/protocol/bench_jsoncodec --benchmark_filter="$filter" \
    --benchmark_counters_tabular=true
tests/netns-run.sh build/bench/mainwindow/bench_window --benchmark_filter="$filter" \
    --benchmark_counters_tabular=true
