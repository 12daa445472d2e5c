#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite through ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" release
cd "$root/build/release"
jobs=$(nproc 2>/dev/null || echo 2)
# GL tests render through Mesa's software rasteriser; keep its threads modest.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
ctest --output-on-failure -j"$jobs" "$@"
