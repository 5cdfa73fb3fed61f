#!/usr/bin/env bash
# Configures and builds into $BUILD_DIR (default: build): the targets named
# as arguments (such as Quenstrel), or everything. SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer. BUILD_TESTING=OFF
# configures the program alone (and demo_screenshot), which needs none of
# the test packages; the default, ON, configures the tests too.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
sanitize=OFF
[ "${SANITIZE:-0}" = 1 ] && sanitize=ON
cmake -S . -B "$build_dir" -DQUENSTREL_SANITIZE="$sanitize" -DBUILD_TESTING="${BUILD_TESTING:-ON}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build_dir" -j"$(nproc)" --target "$@"
else
  cmake --build "$build_dir" -j"$(nproc)"
fi
