#!/usr/bin/env bash
# Builds the program and starts it on the simulated demo bench: velk-sim serves the modules of
# sim/demo_bench.txt on a pseudo-terminal, which COM 2 (the default port) is pointed at.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)" --target velk-utility velk-sim

out=$(mktemp)
"$BUILD_DIR/velk-sim" sim/demo_bench.txt >"$out" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; rm -f "$out"' EXIT
device=""
for _ in $(seq 50); do
  device=$(head -n 1 "$out")
  [ -n "$device" ] && break
  sleep 0.1
done
[ -n "$device" ] || { echo "velk-sim did not start" >&2; exit 1; }
echo "Simulated bench on $device (COM 2)"
VELK_COM2="$device" "$BUILD_DIR/velk-utility"
