#!/usr/bin/env bash
# Builds Harumoa and starts it.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/build.sh"
exec "${BUILD_DIR:-$top/build}/bin/Harumoa" "$@"
