#!/usr/bin/env bash
# Builds the normal and the sanitizer variant and runs the whole test suite of each inside a
# private network namespace with only loopback up.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kmv7_install_deps

jobs=$(nproc)

build_variant()
{
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" --parallel "$jobs"
}

# Runs ctest in a fresh network namespace; root uses it directly, anyone else through a user
# namespace of their own.
run_suite()
{
    local dir=$1
    local ns=(unshare -n)
    [ "$(id -u)" -eq 0 ] || ns=(unshare -r -n)
    "${ns[@]}" bash -c 'ip link set lo up && exec ctest --test-dir "$1" --output-on-failure --parallel "$2"' \
        _ "$dir" "$jobs"
}

build_variant build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build_variant build-asan -DCMAKE_BUILD_TYPE=Debug -DKMV7_SANITIZE=ON -DKMV7_BUILD_BENCH=OFF

status=0
echo "== normal build =="
run_suite build || status=1
echo "== sanitizer build (address, undefined) =="
run_suite build-asan || status=1
exit $status
