#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo data use, and nothing else.
# With --handcheck (`make handcheck-deps`) it installs instead the tools for playing the game by hand on a
# virtual desktop, which neither the build nor the tests need.
# A no-op when all are present; runs apt-get update first whenever something is missing. As a user
# without sudo it installs nothing and says what to run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config make
  libsdl2-dev libsdl2-image-dev libepoxy-dev libx11-dev
  libtinyxml-dev libvorbis-dev libogg-dev
  libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
)

# The game played by hand on a virtual desktop: a server, a window manager, scripted clicks and keys,
# screenshots.
HANDCHECK_PACKAGES=(xvfb openbox xdotool x11-utils imagemagick)

case "${1:-}" in
  "") ;;
  --handcheck) PACKAGES=("${HANDCHECK_PACKAGES[@]}") ;;
  *) echo "usage: $0 [--handcheck]" >&2; exit 2 ;;
esac

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

root_help() {
  cat >&2 <<MSG
These packages are missing: ${missing[*]}
Installing them needs root. Run as root:

  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}

then run make again.
MSG
  exit 1
}

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  # sudo that works without a password, or can ask for one on a terminal.
  if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
    SUDO=(sudo)
  else
    root_help
  fi
fi
echo "Installing: ${missing[*]}"
# sudo passes the variable on only when it is given on its command line.
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update || root_help
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" || root_help
