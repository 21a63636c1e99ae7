#!/usr/bin/env bash
# Installs what the build needs (Debian packages), checks that no source includes a layer above
# its own, builds the program and the tests with
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
# Layers point down only: an upward include fails the run before anything is built.
bash scripts/check-layers.sh

BUILD_DIR=${BUILD_DIR:-build-tests}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DVELK_SANITIZE=ON
cmake --build "$BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)"
