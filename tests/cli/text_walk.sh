#!/usr/bin/env bash
# Every screen of the screenshot tour in the test language and in each translation: every text
# drawn came through the catalogue, and none looked up lacks its translation.
#   tests/cli/text_walk.sh AUGUR OUT_DIR
set -u -o pipefail
augur=${1:?usage: text_walk.sh AUGUR OUT_DIR}
out=${2:?usage: text_walk.sh AUGUR OUT_DIR}
repo=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$out"
languages=(qps)
for dir in "$repo"/po/*/; do
  compgen -G "$dir*.po" >/dev/null && languages+=("$(basename "$dir")")
done
[ ${#languages[@]} -gt 1 ] || { echo "no translation under $repo/po"; exit 1; }
status=0
for language in "${languages[@]}"; do
  if TOUR_JOBS=2 "$repo/tools/screenshot_tour.sh" "$out/$language" "$augur" --walk --sizes phone \
      --language "$language" > "$out/$language.txt" 2>&1; then
    echo "ok   $language"
  else
    echo "FAIL $language:"
    cat "$out/$language.txt"
    status=1
  fi
done
exit $status
