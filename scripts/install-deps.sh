#!/usr/bin/env bash
# Installs the Debian packages of the named groups (every group when none is
# named); each script installs the groups of what it builds and runs:
#   scripts/install-deps.sh [GROUP ...]
#   linux       build and run the Linux program, and its headless screenshot
#               (demo_screenshot on Xvfb): scripts/run
#   linux-test  what the Linux tests add: GoogleTest, window managers, node
#   screen-reader  the screen-reader cases: Orca, speech-dispatcher, espeak-ng
#   windows     the Windows programs and installers: mingw-w64, Wine, wixl
#   web         the browser program: emscripten, node, headless Chromium
#   hardening   fuzzing (clang's libFuzzer), memcheck (valgrind), the
#               stress test's load (stress-ng)
#   package     checking the Debian package (scripts/check-package)
#   --list      prints the groups and their packages, installs nothing
# Safe to run again: only what is missing is installed.
set -euo pipefail

declare -A groups=(
  # The compiler, the X11 and Xft libraries the program links, its font;
  # libpng, libXtst and nlohmann-json for the build-time icon tool and
  # demo_screenshot (which also configure the tests' helper library), and
  # Xvfb for the screenshot where there is no display.
  # ATK and its AT-SPI bridge, which the program's screen-reader module
  # links (the program loads it only where a bus can be reached).
  # The Wayland backend's libwayland-client, the protocols' XML and the
  # scanner that makes their code, xkbcommon, FreeType; libdecor's header
  # and, for the run, its cairo plugin (the program loads libdecor only
  # where the compositor draws no title bars, as GNOME's).
  [linux]="build-essential cmake pkg-config
           libx11-dev libxft-dev libfontconfig-dev fonts-dejavu-core
           libpng-dev libxtst-dev nlohmann-json3-dev xvfb
           libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev
           libwayland-dev wayland-protocols libxkbcommon-dev libfreetype-dev
           libdecor-0-dev libdecor-0-plugin-1-cairo"
  # node for serve_site_tests; the accessibility bus, its registry, pyatspi
  # and dbus-launch for the screen-reader cases (never autolaunched); a
  # headless sway and grim for the wayland.* cases; weston, a compositor
  # without xdg-decoration, where libdecor draws the title bar.
  [linux-test]="libgtest-dev openbox icewm nodejs
                at-spi2-core dbus python3-pyatspi dbus-x11
                sway grim weston"
  # Orca, and speech-dispatcher, whose output the tests capture with a
  # generic module of their own; espeak-ng and its module are the voice a
  # desktop has, for a developer who wants to hear the cases.
  [screen-reader]="orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
                   at-spi2-core dbus dbus-x11 python3-pyatspi openbox"
  [windows]="g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine64 wixl msitools"
  [web]="emscripten nodejs chromium"
  # The fuzz targets are a project of their own: cmake and make, no X11.
  # stress-ng keeps the cores busy under scripts/stress-test.
  [hardening]="build-essential cmake clang libclang-rt-dev valgrind stress-ng"
  [package]="desktop-file-utils appstream lintian file dpkg-dev xz-utils"
)
order=(linux linux-test screen-reader windows web hardening package)

if [ "${1:-}" = --list ]; then
  for group in "${order[@]}"; do
    read -r -a listed <<<"$(tr '\n' ' ' <<<"${groups[$group]}")"
    printf '%-10s %s\n' "$group" "${listed[*]}"
  done
  exit 0
fi

wanted=("$@")
[ ${#wanted[@]} -eq 0 ] && wanted=("${order[@]}")
packages=()
for group in "${wanted[@]}"; do
  if [ -z "${groups[$group]+set}" ]; then
    echo "install-deps.sh: no group '$group' (groups: ${order[*]})" >&2
    exit 2
  fi
  # shellcheck disable=SC2206  # one word per package
  packages+=(${groups[$group]})
done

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
