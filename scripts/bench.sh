#!/usr/bin/env bash
# Builds harumoa-bench and times the program's steps on generated households
# (10,000 and 100,000 payments) on Qt's offscreen platform. Prints one table:
# operation, milliseconds per household, ratio to reading the payment file
# once, and peak memory. Options go to the program: --tiny (a small household,
# one run; what CI runs), --repetitions N, --households N,N,...
# BUILD_DIR (default: build) and CMAKE_ARGS may be set as for build.sh.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$top/build}"
"$top/scripts/install-deps.sh"
# shellcheck disable=SC2086
cmake -S "$top" -B "$build_dir" -G Ninja -DHARUMOA_BENCH=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir" --target harumoa-bench
# The tax agency's form (an outside file) for the step that opens it.
export HARUMOA_FIXTURES="${HARUMOA_FIXTURES:-$top/../shared/fixtures}"
QT_QPA_PLATFORM=offscreen "$build_dir/bench/harumoa-bench" "$@"
