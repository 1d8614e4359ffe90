#!/usr/bin/env bash
# The include check: in a copy of the tree, each include that breaks the layering stops the
# configure with the file, the line and the rule; includes the rules allow do not; an include
# added after the configure stops the next build.
# usage: layering.sh AUGUR WORKDIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$2
rm -rf "$work"
mkdir -p "$work/tree"
cp -r "$root/src" "$root/cmake" "$root/CMakeLists.txt" "$work/tree/"
for other in assets content tools fuzz bench tests scripts packaging LICENSE; do
  [ -e "$root/$other" ] && ln -s "$root/$other" "$work/tree/$other"
done
tree=$work/tree
build=$work/build
fails=0

configure() {
  cmake -S "$tree" -B "$build" -DAUGUR_TESTS=OFF -DAUGUR_BENCH=OFF -DAUGUR_FUZZ=OFF >"$work/out" 2>&1
}

# Puts `text` on line 3 of `file` (a new file gets it on line 1), keeping the original aside.
inject() {
  local file=$1 text=$2
  if [ -e "$tree/$file" ]; then
    cp "$tree/$file" "$work/saved"
    { sed -n '1,2p' "$work/saved"; printf '%s\n' "$text"; sed -n '3,$p' "$work/saved"; } >"$tree/$file"
  else
    rm -f "$work/saved"
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$text" >"$tree/$file"
  fi
}
restore() {
  local file=$1
  if [ -e "$work/saved" ]; then cp "$work/saved" "$tree/$file"; else rm -rf "$tree/$file" "$(dirname "$tree/$file")"; fi
}

configure || { echo "the unchanged copy does not configure:" >&2; cat "$work/out" >&2; exit 1; }

# file | include | the rule named (empty: allowed) | its line
cases=(
  'src/tarot/daily_tarot.cpp|#include <horoscope/roman_horoscope.h>|the tarot feature includes only tarot/ and platform/|3'
  'src/tarot/daily_tarot.cpp|#include "../palm/palm_texts.h"|the tarot feature includes only tarot/ and platform/|3'
  'src/tarot/daily_tarot.cpp|#include "display/display_screen.h"|the tarot feature includes only tarot/ and platform/|3'
  'src/tarot/daily_tarot.cpp|  #  include "journal/journal_screen.h"|the tarot feature includes only tarot/ and platform/|3'
  'src/tarot/daily_tarot.cpp|#include "tarot/../palm/palm_texts.h"|the tarot feature includes only tarot/ and platform/|3'
  'src/tarot/daily_tarot.cpp|#include AUGUR_SOMEWHERE|an include names its file in quotes or brackets|3'
  'src/face/face_detector.cpp|#include "driver/driver.h"|the face feature includes only face/, camera/ and platform/|3'
  'src/camera/phone_camera.cpp|#include "controllers.h"|the camera feature includes only camera/ and platform/|3'
  'src/platform/runtime/app.cpp|#include "tarot/daily_tarot.h"|platform/runtime/ includes only itself and the platform layers under it (services < scene < render < runtime < host): never a higher layer, a feature, the driver or the controllers list|3'
  'src/platform/scene/node.cpp|#include "../../controllers.h"|platform/scene/ includes only itself and the platform layers under it (services < scene < render < runtime < host): never a higher layer, a feature, the driver or the controllers list|3'
  'src/platform/host/host.cpp|#include <driver/driver.h>|platform/host/ includes only itself and the platform layers under it (services < scene < render < runtime < host): never a higher layer, a feature, the driver or the controllers list|3'
  'src/platform/services/clock.cpp|#include "platform/runtime/app.h"|platform/services/ includes only itself and the platform layers under it (services < scene < render < runtime < host): never a higher layer, a feature, the driver or the controllers list|3'
  'src/platform/services/share.cpp|#include "../render/fonts.h"|platform/services/ includes only itself and the platform layers under it (services < scene < render < runtime < host): never a higher layer, a feature, the driver or the controllers list|3'
  'src/platform/scene/components.cpp|  # include <platform/render/renderer.h>|platform/scene/ includes only itself and the platform layers under it (services < scene < render < runtime < host): never a higher layer, a feature, the driver or the controllers list|3'
  'src/platform/runtime/app.cpp|#include "platform/host/host.h"|platform/runtime/ includes only itself and the platform layers under it (services < scene < render < runtime < host): never a higher layer, a feature, the driver or the controllers list|3'
  'src/platform/host/host.cpp|#include "../services/log.h"||'
  'src/platform/render/renderer.cpp|#include "platform/scene/node.h"||'
  'src/driver/driver.cpp|#include "palm/palm_texts.h"|the driver includes only driver/ and platform/|3'
  'src/stray/stray.cpp|#include "platform/services/log.h"|src/stray/ is neither a feature|1'
  'src/palm/palm_processing.cpp|  #  include <camera/phone_camera.h>||'
  'src/tarot/daily_tarot.cpp|#include "tarot_texts.h"||'
  'src/app/gdpr.cpp|#include <opencv2/core.hpp>||'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file text rule line <<<"$entry"
  inject "$file" "$text"
  if configure; then
    if [ -n "$rule" ]; then
      echo "FAIL: '$text' in $file was accepted" >&2
      fails=$((fails + 1))
    fi
  elif [ -z "$rule" ]; then
    echo "FAIL: '$text' in $file was refused:" >&2
    cat "$work/out" >&2
    fails=$((fails + 1))
  elif ! grep -qF "$file:$line: $rule" "$work/out" ||
       { [ -e "$work/saved" ] && ! grep -qF "(${text#"${text%%[![:space:]]*}"})" "$work/out"; }; then
    echo "FAIL: '$text' in $file did not name $file:$line and the rule '$rule':" >&2
    cat "$work/out" >&2
    fails=$((fails + 1))
  fi
  restore "$file"
done

# Without a new configure, the build itself refuses an include added since.
configure || { echo "the restored copy does not configure:" >&2; cat "$work/out" >&2; exit 1; }
inject src/tarot/daily_tarot.cpp '#include "horoscope/daily_text.h"'
if cmake --build "$build" --target augur_layering >"$work/out" 2>&1; then
  echo "FAIL: the build accepted an include added after the configure" >&2
  fails=$((fails + 1))
elif ! grep -qF 'src/tarot/daily_tarot.cpp:3: the tarot feature includes only tarot/' "$work/out"; then
  echo "FAIL: the build's refusal does not name the file, line and rule:" >&2
  cat "$work/out" >&2
  fails=$((fails + 1))
fi
restore src/tarot/daily_tarot.cpp
cmake --build "$build" --target augur_layering >"$work/out" 2>&1 || {
  echo "FAIL: the build still refuses once the include is gone:" >&2
  cat "$work/out" >&2
  fails=$((fails + 1))
}
[ "$fails" -eq 0 ] || exit 1
rm -rf "$work"
echo "layering: every include resolved and judged as expected"
