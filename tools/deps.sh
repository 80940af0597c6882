#!/usr/bin/env bash
# Installs every Debian package the project needs. Quick when all are present:
# only missing packages reach apt-get.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3 zip unzip openssl curl
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libglew-dev libgl1-mesa-dri mesa-utils xvfb xauth libx11-dev libxtst-dev
  libluajit-5.1-dev libtolua++5.1-dev lua-cjson-dev
  libpng-dev libjpeg-dev libtiff-dev libwebp-dev libgif-dev webp libtiff-tools libjpeg-turbo-progs libtinyxml2-dev zlib1g-dev libminizip-dev rapidjson-dev
  libpango1.0-dev libcairo2-dev libfontconfig-dev fonts-wqy-microhei
  libcrypto++-dev libcurl4-openssl-dev libsqlite3-dev
  libsdl2-mixer-dev libchipmunk-dev libpolyclipping-dev
  libqrencode-dev zbar-tools
  libmpv-dev ffmpeg
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
