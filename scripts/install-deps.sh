#!/usr/bin/env bash
# Installs the Debian packages Augur builds, runs and tests with, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev
  libopencv-dev opencv-data libpng-dev libjpeg62-turbo-dev
  libcurl4-openssl-dev libsqlite3-dev sqlite3 nlohmann-json3-dev libcpp-httplib-dev libnova-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libfuzzer-14-dev clang-format
  fonts-dejavu-core
  xvfb xdotool xauth x11-utils xfonts-base imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages present."
  exit 0
fi
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
