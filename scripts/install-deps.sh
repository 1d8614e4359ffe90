#!/usr/bin/env bash
# Installs the Debian packages Augur needs, only those that are missing, by tier:
#   run   building and running the app (scripts/run.sh)
#   test  the tests too: GoogleTest, a virtual X server, window tools, picture tools, the
#         packaging checks, fonts for Devanagari, Thai, CJK, Hangul and emoji (scripts/test.sh)
#   ci    CI too: clang, libFuzzer, Google Benchmark (.ci/run)
# usage: install-deps.sh [run|test|ci]   (default: test)
set -euo pipefail
tier=${1:-test}
run=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-ttf-dev libfribidi-dev libfontconfig-dev
  libopencv-core-dev libopencv-imgproc-dev libopencv-objdetect-dev libopencv-imgcodecs-dev opencv-data
  libpng-dev libjpeg62-turbo-dev libcurl4-openssl-dev libsqlite3-dev nlohmann-json3-dev libcpp-httplib-dev
  libnova-dev fonts-dejavu-core
  libspeechd-dev libspeechd2
)
test=(
  libgtest-dev libgmock-dev sqlite3
  xvfb xdotool xauth x11-utils xfonts-base imagemagick
  desktop-file-utils appstream file debootstrap dpkg-dev
  fonts-noto-ui-core fonts-wqy-microhei fonts-symbola
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
)
ci=(clang libfuzzer-14-dev clang-format libbenchmark-dev git)
case $tier in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  ci) packages=("${run[@]}" "${test[@]}" "${ci[@]}") ;;
  *) echo "usage: $0 [run|test|ci]" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages of the $tier tier present."
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
