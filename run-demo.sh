#!/usr/bin/env bash
# Builds the program and starts it on the simulated demo bench: velk-sim serves the modules of
# sim/demo_bench.txt on a pseudo-terminal, which COM 2 (the default port) is pointed at.
# When the program folder has no settings file yet, the demo starts with one made for the bench:
# every baud rate the bench uses, checksum search on and a 50 ms time-out.
set -euo pipefail
cd "$(dirname "$0")"

# The program is a desktop program: without a display it cannot show a window.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
run-demo.sh: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set).
Start it from a desktop session, or give it a virtual X display (the first command installs
xvfb-run with the other packages):
    bash scripts/install-deps.sh && xvfb-run -a ./run-demo.sh
MSG
  exit 1
fi

BENCH=sim/demo_bench.txt

bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)" --target velk-utility velk-sim

# The program folder is the build folder; its settings file is found in any letter case.
if [ -z "$(find "$BUILD_DIR" -maxdepth 1 -iname peltis.cfg -print -quit)" ]; then
  bash scripts/demo-settings.sh "$BENCH" >"$BUILD_DIR/PELTIS.CFG"
  echo "Settings for the demo bench written to $BUILD_DIR/PELTIS.CFG: COM 2, the bench's baud rates," \
    "checksum search on, 50 ms time-out"
fi

out=$(mktemp)
"$BUILD_DIR/velk-sim" "$BENCH" >"$out" &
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
