#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# only those that are missing: apt-get as root, through sudo otherwise.
# With --no-windows, not those of the Windows cross build and of Wine (about
# 1.4 GB), which only the Windows build and the test command need.
# Usage: install-deps.sh [--no-windows]
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libx11-dev libfontconfig-dev libfreetype-dev fonts-urw-base35 libpng-dev libjpeg62-turbo-dev
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  xvfb openbox xdotool wmctrl x11-utils imagemagick python3 pyflakes3 libxtst-dev libxfixes-dev
  desktop-file-utils dpkg-dev lintian
  file strace
  libdbus-1-dev dbus-daemon dbus-bin at-spi2-core python3-pyatspi
)
if [ "${1:-}" != "--no-windows" ]; then
  packages+=(g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 mingw-w64-tools wine64 wine fonts-wine)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
