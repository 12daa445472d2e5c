#!/usr/bin/env bash
# Builds and runs every benchmark program; results are printed, never asserted.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" bench
shopt -s nullglob
for exe in "$root"/build/bench/bench/*/bench_*; do
  [ -x "$exe" ] || continue
  echo "== $(basename "$exe")"
  "$exe" "$@"
done
