#!/usr/bin/env bash
# unity-build.sh BUILD-DIR [cmake --build arguments...]: builds a configured tree, also one made
# of unity batches (CMAKE_UNITY_BUILD: the asan tree, the browser build). Files batched together
# are one translation unit, so two files of one target that each define the same file-local
# name (a helper in an anonymous namespace, a constant) clash there although each compiles
# alone, as the release build (file by file) shows. A target whose batch fails is built again
# file by file (the cache list PINBLOOM_NO_UNITY), so the run still builds and checks
# everything, and a notice names it: renaming one of the two names brings the batches back.
set -euo pipefail
dir="${1:?usage: unity-build.sh BUILD-DIR [cmake --build arguments...]}"
shift
# A tree built file by file is built as it always was (ninja's one-line progress on a terminal).
grep -qiE '^CMAKE_UNITY_BUILD:[A-Z]*=(ON|1|TRUE|YES)$' "$dir/CMakeCache.txt" || exec cmake --build "$dir" "$@"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
notices=()
for _ in 1 2 3 4 5 6 7 8; do
  if cmake --build "$dir" "$@" 2>&1 | tee "$log"; then
    for n in "${notices[@]}"; do echo "$n" >&2; done
    exit 0
  fi
  # ninja names the object it failed on: <target dir>/CMakeFiles/<target>.dir/Unity/unity_N_cxx.cxx.o
  mapfile -t failed < <(grep -oE '^FAILED: .*CMakeFiles/[^/ ]+\.dir/Unity/' "$log" |
    sed -E 's|.*CMakeFiles/([^/ ]+)\.dir/Unity/$|\1|' | sort -u)
  [ ${#failed[@]} -gt 0 ] || exit 1
  kept="$(sed -n 's/^PINBLOOM_NO_UNITY:[A-Z]*=//p' "$dir/CMakeCache.txt")"
  for t in "${failed[@]}"; do
    case ";$kept;" in *";$t;"*) exit 1 ;; esac # already file by file: a real error
    kept="${kept:+$kept;}$t"
    notices+=("NOTICE: $t does not build in unity batches (the error above: two of its files define the same file-local name); it was built file by file, which costs CI time. Rename one of the two (docs/reliability.md).")
  done
  echo "${notices[-1]}" >&2
  cmake "$dir" -DPINBLOOM_NO_UNITY="$kept" >/dev/null
done
exit 1
