#!/usr/bin/env bash
# Installs what is missing, builds Augur and opens it in a window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DAUGUR_TESTS=OFF -DAUGUR_BENCH=OFF
cmake --build "$root/build" --target augur -j"$(nproc)"
exec "$root/build/augur" "$@"
