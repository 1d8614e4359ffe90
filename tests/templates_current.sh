#!/usr/bin/env bash
# The checked-in message templates (po/*.pot) are what the extractor makes of the app now: a text
# shown without an entry, or an entry no longer shown, fails and is named.
# usage: templates_current.sh EXTRACTOR ASSETS PO_DIR WORKDIR
set -euo pipefail
extract=$1 assets=$2 po=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
"$extract" "$assets" "$work"
status=0
for made in "$work"/*.pot; do
  name=$(basename "$made")
  if [ ! -f "$po/$name" ]; then
    echo "po/$name is missing: run augur_extract_texts $assets po/ and check it in"
    status=1
    continue
  fi
  if ! cmp -s "$made" "$po/$name"; then
    grep '^msgid ' "$made" | sort >"$work/shown" || true
    grep '^msgid ' "$po/$name" | sort >"$work/listed" || true
    comm -23 "$work/shown" "$work/listed" | sed "s|^msgid |shown without an entry in po/$name: |"
    comm -13 "$work/shown" "$work/listed" | sed "s|^msgid |in po/$name but not shown: |"
    diff -u "$po/$name" "$made" | head -40
    status=1
  fi
done
[ $status -eq 0 ] || echo "Make the templates again with: build/augur_extract_texts build/assets po"
exit $status
