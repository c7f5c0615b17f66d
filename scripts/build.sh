#!/usr/bin/env bash
# Installs missing packages, then configures and builds Harumoa.
# BUILD_DIR (default: build) and CMAKE_ARGS (extra cmake options) may be set.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
# shellcheck disable=SC2086
cmake -S "$top" -B "$build_dir" -G Ninja ${CMAKE_ARGS:-}
cmake --build "$build_dir"
