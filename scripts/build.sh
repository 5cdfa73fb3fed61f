#!/usr/bin/env bash
# Configures and builds into $BUILD_DIR (default: build): the targets named
# as arguments (such as Quenstrel), or everything. SANITIZE=1 builds with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
sanitize=OFF
[ "${SANITIZE:-0}" = 1 ] && sanitize=ON
cmake -S . -B "$build_dir" -DQUENSTREL_SANITIZE="$sanitize" -DBUILD_TESTING=ON >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$build_dir" -j"$(nproc)" --target "$@"
else
  cmake --build "$build_dir" -j"$(nproc)"
fi
