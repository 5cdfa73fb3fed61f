#!/usr/bin/env bash
# Configures and builds into $BUILD_DIR (default: build). SANITIZE=1 builds
# with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
sanitize=OFF
[ "${SANITIZE:-0}" = 1 ] && sanitize=ON
cmake -S . -B "$build_dir" -DQUENSTREL_SANITIZE="$sanitize" -DBUILD_TESTING=ON >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
