#!/usr/bin/env bash
# Runs a fuzzing campaign on one fuzz target, or a short run of every one:
#   scripts/fuzz.sh TARGET SECONDS [libFuzzer options]
#   scripts/fuzz.sh all SECONDS [libFuzzer options]
# TARGET is a name of fuzz/fuzz_<name>.cpp (the list VELK_FUZZ_TARGETS in fuzz/CMakeLists.txt).
# Configures and builds the clang build folder build-fuzz (VELK_FUZZ=ON, no tests or benchmarks;
# ccache when present) when needed, building only the fuzz targets, fuzzes from
# fuzz/corpus/TARGET, and copies every input that found a fault into that corpus (crash-*,
# timeout-*, oom-*), so the test command replays it from then on. "all" builds every target in
# one build and runs each for SECONDS; it fails when any of them found a fault.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET|all SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VELK_FUZZ_BUILD:-$root/build-fuzz}

# Targets that run on a virtual display with the accessibility bus.
on_bus=" $(sed -n 's/^set(VELK_FUZZ_ON_ACCESSIBILITY_BUS \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt") "
if [ "$target" = all ]; then
  targets=$(sed -n 's/^set(VELK_FUZZ_TARGETS \(.*\))$/\1/p' "$root/fuzz/CMakeLists.txt")
else
  targets=$target
fi
for t in $targets; do
  if [ ! -f "$root/fuzz/fuzz_$t.cpp" ]; then
    echo "no fuzz target '$t' (fuzz/fuzz_$t.cpp)" >&2
    exit 2
  fi
done
if ! command -v clang++ >/dev/null; then
  echo "clang++ is needed for fuzzing (Debian: apt-get install clang libclang-rt-14-dev)" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # -O1 and line tables only: a quicker build, and stack traces that still name file and line.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DVELK_FUZZ=ON \
    -DVELK_SANITIZE=ON -DVELK_BUILD_TESTS=OFF -DVELK_BUILD_BENCH=OFF "${launcher[@]}"
fi
build_targets=()
for t in $targets; do build_targets+=("fuzz_$t"); done
cmake --build "$build" -j"${VELK_FUZZ_JOBS:-3}" --target "${build_targets[@]}"

export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
failed=()
for t in $targets; do
  corpus=$root/fuzz/corpus/$t
  mkdir -p "$corpus"
  work=$build/fuzz-work/$t
  mkdir -p "$work/new" "$work/artifacts"
  status=0
  # The campaign works on a copy: new coverage stays in the scratch folder (libFuzzer also
  # rewrites the inputs it shrinks), so the kept corpus holds only seeds and inputs that found a
  # fault.
  cp -n "$corpus"/* "$work/new/" 2>/dev/null || true
  run=()
  if [[ "$on_bus" == *" $t "* ]]; then
    # The script's limit well above the campaign's: libFuzzer ends the campaign itself.
    run=(env VELK_A11Y_SECONDS=$((seconds + 300)) bash "$root/scripts/with-accessibility-bus.sh")
  fi
  "${run[@]}" "$build/fuzz/fuzz_$t" "$work/new" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$@" || status=$?

  found=0
  for f in "$work"/artifacts/*; do
    [ -e "$f" ] || continue
    cp "$f" "$corpus/"
    echo "kept $(basename "$f") in fuzz/corpus/$t/"
    rm -f "$f"
    found=$((found + 1))
  done
  echo "campaign on $t: ${seconds}s, $found fault input(s) kept, exit $status"
  [ "$status" -eq 0 ] || failed+=("$t")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that found a fault: ${failed[*]}" >&2
  exit 1
fi
