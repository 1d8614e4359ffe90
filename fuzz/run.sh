#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# their own build folder and runs each for a fixed number of executions: first every input of its
# seed corpus (fuzz/corpus/<target>) and of its regression corpus (fuzz/regression/<target>, the
# inputs that once crashed), then mutations. Any crash, leak, sanitizer report or timeout fails.
#   fuzz/run.sh [target ...]       AUGUR_FUZZ_RUNS overrides every target's count of executions.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${AUGUR_FUZZ_BUILD_DIR:-$root/build-fuzz}
jobs=${AUGUR_FUZZ_JOBS:-$(nproc)}
# Without UBSan's `function` check: clang 14 cannot assemble it together with coverage inside
# coroutines ("Cannot represent a difference across sections").
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
# The scene and driver targets read the pictures and fonts the regular (GCC) build draws; the
# picture generator uses C++20 captures clang 14 lacks.
assets=${AUGUR_FUZZ_ASSETS:-$root/build/assets}
if [ ! -f "$assets/images/.stamp" ]; then
  cmake -S "$root" -B "$root/build" >/dev/null
  cmake --build "$root/build" -j"$jobs" --target augur_asset_files
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DAUGUR_FUZZ=ON -DAUGUR_TESTS=OFF -DAUGUR_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS=$flags" "-DAUGUR_FUZZ_ASSETS=$assets" "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j"$jobs" --target augur_fuzz

# Executions per target. Fewer for the slow ones: a dropped picture is written to a file and filmed
# (~150 per second), the settings target opens, checks and writes an SQLite file per input (~80),
# the driver runs the whole app for its lines (~120).
declare -A runs=([picture]=100000 [dropped_picture]=10000 [settings]=10000 [horoscope_cut]=100000 [palm]=100000 [scene]=100000 [driver]=20000 [po]=100000)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(picture dropped_picture horoscope_cut palm settings scene driver po)

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
work=$build/fuzz-work
status=0
for t in "${targets[@]}"; do
  n=${AUGUR_FUZZ_RUNS:-${runs[$t]}}
  mkdir -p "$work/$t" "$work/artifacts" "$root/fuzz/regression/$t"
  echo "fuzz $t: $n executions"
  start=$(date +%s)
  # The scratch corpus comes first: what the run finds goes there, never into the repository.
  if ! "$build/fuzz/fuzz_$t" -runs="$n" -timeout=30 -rss_limit_mb=3072 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/$t-" "$work/$t" "$root/fuzz/corpus/$t" "$root/fuzz/regression/$t" \
      >"$work/$t.log" 2>&1; then
    echo "fuzz $t: FAILED (log: $work/$t.log; the input is in $work/artifacts/)"
    tail -n 40 "$work/$t.log"
    status=1
  else
    echo "fuzz $t: ok in $(( $(date +%s) - start )) s, $(grep -m1 -o 'stat::number_of_executed_units: [0-9]*' "$work/$t.log" | grep -o '[0-9]*$') executions"
  fi
done
exit $status
