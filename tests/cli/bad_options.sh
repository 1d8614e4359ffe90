#!/usr/bin/env bash
# A script that is no regular file of sane size, an empty horoscope address and option values
# that do not fit are refused with exit status 2 and a reason, never run as an empty script.
# usage: bad_options.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data" "$work/folder"
echo start >"$work/script.augur"
truncate -s 17M "$work/huge.augur"
mkfifo "$work/pipe.augur"

expect_refusal() {  # TEXT ARG...
  local text=$1
  shift
  set +e
  err=$(timeout 20 "$augur" --headless --data-dir "$work/data" "$@" 2>&1 >/dev/null)
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || { echo "$*: exit status $rc, expected 2" >&2; exit 1; }
  grep -qF -- "$text" <<<"$err" || { echo "$*: expected \"$text\", got: $err" >&2; exit 1; }
}
expect_refusal "not a regular file" --script "$work/folder"
expect_refusal "not a regular file" --script /dev/zero
expect_refusal "not a regular file" --script "$work/pipe.augur"
expect_refusal "larger than 16 MB" --script "$work/huge.augur"
expect_refusal "no such file" --script "$work/missing.augur"
expect_refusal '--horoscope-base "" refused' --script "$work/script.augur" --horoscope-base ""
expect_refusal "refused" --script "$work/script.augur" --horoscope-base "ftp://example.org"
expect_refusal "--seed needs a whole number" --script "$work/script.augur" --seed 5abc
expect_refusal "--seed needs a whole number" --script "$work/script.augur" --seed -1
expect_refusal "--dpi needs a density above 0" --script "$work/script.augur" --dpi 0
expect_refusal "--dpi needs a density above 0" --script "$work/script.augur" --dpi -3
expect_refusal "--screen needs WxH, each side from 1 to 8192" --script "$work/script.augur" --screen 100000x100000
expect_refusal "--dpi needs a value" --script "$work/script.augur" --dpi
expect_refusal "unknown option --sead" --script "$work/script.augur" --sead 5

# --version and --help answer on standard output and stop with status 0.
version=$("$augur" --version)
grep -qE '^augur [0-9]+(\.[0-9]+)+$' <<<"$version" || { echo "--version printed: $version" >&2; exit 1; }
help=$("$augur" --help)
for word in --seed --dpi --screen --verbose XDG_DATA_HOME; do
  grep -qF -- "$word" <<<"$help" || { echo "--help does not mention $word" >&2; exit 1; }
done

# The refusals are no blanket refusal: the same script and a good address run.
"$augur" --headless --data-dir "$work/data" --script "$work/script.augur" --horoscope-base "http://127.0.0.1:9"
"$augur" --headless --data-dir "$work/data" --script "$work/script.augur" --seed 4294967295 --dpi 0.5 --screen 8192x8192
# --verbose puts the log on standard error; a headless run is quiet without it.
quiet=$("$augur" --headless --data-dir "$work/data" --script "$work/script.augur" 2>&1 >/dev/null)
loud=$("$augur" --headless --verbose --data-dir "$work/data" --script "$work/script.augur" 2>&1 >/dev/null)
[ -z "$quiet" ] || { echo "a headless run printed without --verbose: $quiet" >&2; exit 1; }
grep -q '^INFO: ' <<<"$loud" || { echo "--verbose printed no log line: $loud" >&2; exit 1; }
echo "every bad option was refused"
