#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libx11-dev libxft-dev libfontconfig-dev fonts-dejavu-core
  libxtst-dev xvfb openbox libpng-dev libgtest-dev
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine64
  clang libclang-rt-dev valgrind
  icewm
  emscripten chromium nlohmann-json3-dev
  wixl msitools
  stress-ng
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
