#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the configurator.
#   ./run.sh           the configurator with a simulated KMV-7 on this machine's loopback
#   ./run.sh --device  the configurator alone, for a real device on USB or the network
set -euo pipefail
cd "$(dirname "$0")"

# The simulated device's address; the configurator's network search is held to it.
readonly SIM_ADDRESS=127.0.0.2

device=false
for arg in "$@"; do
    case "$arg" in
    --device) device=true ;;
    *) echo "usage: $0 [--device]" >&2; exit 2 ;;
    esac
done

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "run.sh: no display to show the window on; without one, run: xvfb-run ./run.sh" >&2
    exit 1
fi

source scripts/deps.sh
kmv7_install_deps

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target KMV7 kmv7-sim

if $device; then
    exec build/app/KMV7
fi

# The simulated device first, so that the configurator's first search finds it.
sim_log=$(mktemp)
build/simulator/kmv7-sim --address "$SIM_ADDRESS" >"$sim_log" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; rm -f "$sim_log"' EXIT
for _ in $(seq 50); do
    grep -q listening "$sim_log" && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        echo "run.sh: the simulated device did not start:" >&2
        cat "$sim_log" >&2
        exit 1
    fi
    sleep 0.1
done
echo "run.sh: $(head -n1 "$sim_log"); the configurator logs to KMV-7.log"

KMV7_DISCOVERY_ADDRESSES=$SIM_ADDRESS KMV7_LOOPBACK_ONLY=1 build/app/KMV7
