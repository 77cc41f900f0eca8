#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that building, testing and packaging Fallmass need, only when some are missing.
# Run by scripts/run, scripts/test, scripts/package, scripts/sanitize and scripts/fuzz; safe to run again.
# The list is complete for a minimal Debian 12 (debootstrap --variant=minbase plus git, ca-certificates and
# sudo): scripts/fresh-root proves it. Nothing may rely on a package that merely happens to be installed.
set -euo pipefail

FALLMASS_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libqt6svg6 qt6-translations-l10n
  qt6-tools-dev qt6-l10n-tools
  libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  nlohmann-json3-dev zlib1g-dev libdeflate-dev libfontconfig-dev libgsl-dev
  fonts-liberation fonts-dejavu-core
  python3 python3-openpyxl python3-numpy python3-scipy python3-matplotlib
  xvfb xauth xdg-utils
  clang libclang-rt-14-dev
  file dpkg-dev desktop-file-utils librsvg2-bin
  ccache
)

missing=()
for p in "${FALLMASS_PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
