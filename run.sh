#!/usr/bin/env bash
# Installs what is missing, builds in build/ and starts the configurator.
#   ./run.sh           the configurator with the simulated device on loopback (once it is built)
#   ./run.sh --device  the configurator alone, for a real device on USB or the network
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
kmv7_install_deps

use_device=0
for arg in "$@"; do
    case "$arg" in
    --device) use_device=1 ;;
    *) echo "usage: $0 [--device]" >&2; exit 2 ;;
    esac
done

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)"

if [ "$use_device" -eq 1 ]; then
    exec build/app/KMV7
fi
exec build/app/KMV7
