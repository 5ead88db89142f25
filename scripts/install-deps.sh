#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quiet and quick when everything is there already.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev
  # libraries
  libcurl4-openssl-dev libjsoncpp-dev libssl-dev libdbus-1-dev libzip-dev libavformat-dev
  zlib1g-dev libjpeg62-turbo-dev libturbojpeg0-dev libstb-dev libpng-dev libgif-dev libimagequant-dev libtiff-dev libopenjp2-7-dev
  libmagick++-6.q16-dev libraw-dev libheif-dev libfreetype-dev libfontconfig-dev fonts-wqy-zenhei
  # windows: Qt 6, the skin's SVG pictures, a CJK font for the Chinese text
  qt6-base-dev qt6-svg-dev fonts-noto-cjk
  # Qt's own dialogs (message boxes, file choosers) in the desktop's language
  qt6-translations-l10n
  # tools the program starts, and tools the tests read outputs with
  imagemagick libheif1 libheif-examples libraw-bin dcraw
  qpdf poppler-utils libjpeg-turbo-progs libcpp-httplib-dev python3 zip unzip ffmpeg
  xdg-utils dbus-daemon
  # an RGB colour profile for the pictures the tests make
  icc-profiles-free
  # the test of the real program in an X server of its own
  xvfb xauth xdotool
  # benchmarks
  hyperfine libvips-tools time
)

missing=()
for p in "${packages[@]}"; do
  [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" == *"install ok installed"* ]] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
