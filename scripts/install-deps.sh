#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need, when any is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache python3
  clang lld llvm libclang-rt-14-dev
  zlib1g-dev nettle-dev libpng-dev libsdl2-dev
  libfluidsynth-dev timgm6mb-soundfont
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev xvfb xauth
  libmpg123-dev lame twolame
  libfreetype-dev fonts-dejavu-core fonts-dejavu-extra unifont
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
