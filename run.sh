#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the configurator.
#   ./run.sh           the configurator (later with the simulated device on loopback)
#   ./run.sh --device  the configurator alone, for a real device on USB or the network
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kmv7_install_deps

for arg in "$@"; do
    case "$arg" in
    --device) ;; # a real device: nothing simulated is started
    *) echo "usage: $0 [--device]" >&2; exit 2 ;;
    esac
done

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" --target KMV7 kmv7-sim

# The simulated device is not started yet: the configurator does not open a link so far.
exec build/app/KMV7
