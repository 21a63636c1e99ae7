#!/usr/bin/env bash
# Runs a fuzzing campaign on one fuzz target:  scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
# TARGET is a name of fuzz/fuzz_<name>.cpp (serial_reply, identification, describe, list_refresh,
# settings, map_viewer, telnet, sim_frames). Configures and builds the clang build folder
# build-fuzz (VELK_FUZZ=ON, no tests or benchmarks) when needed, fuzzes from fuzz/corpus/TARGET,
# and copies every input that found a fault into that corpus (crash-*, timeout-*, oom-*), so the
# test command replays it from then on.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELK_FUZZ_BUILD:-$root/build-fuzz}
corpus=$root/fuzz/corpus/$target

if [ ! -f "$root/fuzz/fuzz_$target.cpp" ]; then
  echo "no fuzz target '$target' (fuzz/fuzz_$target.cpp)" >&2
  exit 2
fi
if ! command -v clang++ >/dev/null; then
  echo "clang++ is needed for fuzzing (Debian: apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_FUZZ=ON \
    -DVELK_SANITIZE=ON -DVELK_BUILD_TESTS=OFF -DVELK_BUILD_BENCH=OFF "${launcher[@]}"
fi
cmake --build "$build" -j"${VELK_FUZZ_JOBS:-3}" --target "fuzz_$target"

mkdir -p "$corpus"
work=$build/fuzz-work/$target
mkdir -p "$work/new" "$work/artifacts"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
status=0
# The campaign works on a copy: new coverage stays in the scratch folder (libFuzzer also rewrites
# the inputs it shrinks), so the kept corpus holds only seeds and inputs that found a fault.
cp -n "$corpus"/* "$work/new/" 2>/dev/null || true
"$build/fuzz/fuzz_$target" "$work/new" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$@" || status=$?

found=0
for f in "$work"/artifacts/*; do
  [ -e "$f" ] || continue
  cp "$f" "$corpus/"
  echo "kept $(basename "$f") in fuzz/corpus/$target/"
  rm -f "$f"
  found=$((found + 1))
done
echo "campaign on $target: ${seconds}s, $found fault input(s) kept, exit $status"
exit "$status"
