#!/usr/bin/env bash
# Installs every Debian package that the build, the tests and the demo data need.
# A no-op when all are present; runs apt-get update first whenever something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config make
  libsdl2-dev libsdl2-image-dev libepoxy-dev
  libtinyxml-dev libvorbis-dev libogg-dev
  zlib1g-dev libminizip-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
