#!/usr/bin/env bash
# A script that is no regular file of sane size, and an empty horoscope address, are refused
# with exit status 2 and a reason, never run as an empty script.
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
# The refusals are no blanket refusal: the same script and a good address run.
"$augur" --headless --data-dir "$work/data" --script "$work/script.augur" --horoscope-base "http://127.0.0.1:9"
echo "every bad option was refused"
