#!/usr/bin/env bash
# `--photo FILE` names why a photo cannot be used, and an empty name is an error.
# usage: photo_refusals.sh AUGUR WORKDIR
set -euo pipefail
augur=$1
work=$2
rm -rf "$work"
mkdir -p "$work/data"
echo "just text" >"$work/notes.txt"
# A PNG signature and header declaring 32000 x 32000 pixels, and nothing else.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x7d\x00\x00\x00\x7d\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00' >"$work/bomb.png"
printf '\x89PNG\r\n\x1a\n\x00\x00' >"$work/cut.png"
echo start >"$work/script.augur"

expect_refusal() {  # FILE TEXT
  set +e
  err=$("$augur" --headless --data-dir "$work/data" --script "$work/script.augur" --photo "$1" 2>&1 >/dev/null)
  rc=$?
  set -e
  [ "$rc" -eq 2 ] || { echo "--photo $1: exit status $rc, expected 2" >&2; exit 1; }
  grep -qF -- "$2" <<<"$err" || { echo "--photo $1: expected \"$2\", got: $err" >&2; exit 1; }
}
expect_refusal "$work/notes.txt" "cannot use photo $work/notes.txt: not a PNG or JPEG"
expect_refusal "$work/bomb.png" "too large (32000 x 32000 pixels"
expect_refusal "$work/cut.png" "unreadable"
expect_refusal "$work/missing.jpg" "cannot use photo $work/missing.jpg: unreadable"
expect_refusal "" "--photo needs a file"
echo "every refusal named its reason"
