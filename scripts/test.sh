#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (unit, end-to-end, window).
# Extra arguments go to CMake, e.g. -DAUGUR_WERROR=ON; AUGUR_BUILD_DIR picks the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${AUGUR_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -DAUGUR_TESTS=ON "$@"
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
