#!/usr/bin/env bash
# Builds the program and starts it on the simulated demo bench: velk-sim serves the modules of
# sim/demo_bench.txt on a pseudo-terminal, which COM 2 (the default port) is pointed at. Every
# reply takes the time it would take on a real line at the module's baud rate (--wire-time), so
# an open panel polls at the line's pace, not as fast as the machine can go.
# When the program folder has no settings file yet, the demo starts with one made for the bench
# (scripts/demo-settings.sh): every baud rate the bench uses, checksum search on and a time-out
# that every exchange of the bench fits at its rate.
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
demo_timeout=$(bash scripts/demo-settings.sh "$BENCH" | cut -d, -f4 | tr -dc '0-9')
settings=$(find "$BUILD_DIR" -maxdepth 1 -iname peltis.cfg -print -quit)
if [ -z "$settings" ]; then
  bash scripts/demo-settings.sh "$BENCH" >"$BUILD_DIR/PELTIS.CFG"
  echo "Settings for the demo bench written to $BUILD_DIR/PELTIS.CFG: COM 2, the bench's baud rates," \
    "checksum search on, $demo_timeout ms time-out"
elif [ -f "$settings" ]; then
  # A settings file kept from an earlier start: a time-out shorter than the bench's exchanges
  # take on the line shows errors, so say so (the file is the user's and stays as it is).
  timeout=$(head -c 200 "$settings" | head -n 1 | cut -d, -f4 | tr -dc '0-9')
  if [ -n "$timeout" ] && [ "$timeout" -lt "$demo_timeout" ]; then
    echo "$settings keeps a $timeout ms time-out; the demo bench needs $demo_timeout ms (the replies take" \
      "their time on the line). Set \"Time Out Setting\" under \"&COM Port\" to $demo_timeout, or delete" \
      "the file to have it written again." >&2
  fi
fi

out=$(mktemp)
"$BUILD_DIR/velk-sim" --wire-time "$BENCH" >"$out" &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; rm -f "$out"' EXIT
device=""
for _ in $(seq 50); do
  device=$(head -n 1 "$out")
  [ -n "$device" ] && break
  sleep 0.1
done
[ -n "$device" ] || { echo "velk-sim did not start" >&2; exit 1; }
echo "Simulated bench on $device (COM 2), replies paced as on the line"
VELK_COM2="$device" "$BUILD_DIR/velk-utility"
