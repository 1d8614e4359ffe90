#!/usr/bin/env bash
# The start of one or more builds side by side: the libraries each loads (ldd) and exec to the
# end of the first frame in the window (median of interleaved runs, window_measure.py).
#   tools/perf/start_compare.sh build/augur-before build/augur      RUNS=20 for more runs
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for augur in "$@"; do
  all=$(ldd "$augur" | wc -l)
  opencv=$(ldd "$augur" | grep -c 'libopencv_' || true)
  direct=$(readelf -d "$augur" | grep -c NEEDED || true)
  codecs=$(readelf -d "$augur" | grep -c 'libopencv_imgcodecs' || true)
  echo "$augur: $all libraries loaded ($opencv of OpenCV); $direct needed directly, imgcodecs among them: $codecs"
done
python3 "$here/window_measure.py" start "$@" --runs "${RUNS:-10}"
