#!/usr/bin/env bash
# Installs every Debian package the module needs to build, test and run.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libgl-dev
  libsqlcipher-dev sqlcipher
  libpq-dev postgresql
  libqpdf-dev qpdf
  # libcrypto: the processor's AES and SHA instructions for the slow PDF password hash
  libssl-dev
  libinih-dev libfmt-dev libcli11-dev
  fonts-liberation2 fontconfig
  # the main window's picture buttons (Adwaita icons, loaded as PNG; no SVG plugin needed)
  adwaita-icon-theme
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils
  # the package: the man page from --help, and the library dependencies of the .deb
  help2man dpkg-dev file
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
echo "install-deps: all ${#packages[@]} packages present"
