#!/bin/sh
# Runs one test program in a network namespace of its own, with only loopback up, so that it can
# use the device's fixed ports (TCP 20108, UDP 1500) while other test programs run beside it.
# Root makes the namespace directly; anyone else through a user namespace of their own.
if [ "$(id -u)" -eq 0 ]; then
    exec unshare -n sh -c 'ip link set lo up && exec "$@"' netns-run "$@"
fi
exec unshare -r -n sh -c 'ip link set lo up && exec "$@"' netns-run "$@"
