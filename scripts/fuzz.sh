#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang (ASan + UBSan) and runs each for a fixed
# time on its corpus. New inputs it finds go to a scratch folder, never into the repository.
# A crash fails the run and leaves the input that caused it in build/fuzz/crashes/; it then
# belongs in the normal tests as a fixture.
# Usage: scripts/fuzz.sh [seconds per target, default 20]   explores with a fresh random seed;
#        scripts/fuzz.sh --runs N                             N inputs per target from seed 1, the
#                                                             same inputs every time (what CI runs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ "${1:-}" = "--runs" ]; then
  budget=(-seed=1 -runs="${2:?--runs needs a count}")
  what="${2} runs from seed 1"
else
  budget=(-max_total_time="${1:-20}")
  what="${1:-20}s"
fi
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cd "$root"
if [ ! -f build/fuzz/build.ninja ]; then
  cmake -S tests/fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
fi
cmake --build build/fuzz -j"$(nproc 2>/dev/null || echo 2)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p build/fuzz/crashes
# The three run side by side (each is one thread; with --runs each tries the same inputs however
# busy the machine is), and are reported in order.
targets=(record tables scene)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$scratch/$target"
  build/fuzz/fuzz_"$target" "${budget[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/crashes/$target-" "$scratch/$target" "tests/fuzz/corpus/$target" \
    >"$scratch/$target.log" 2>&1 &
  pids+=("$!")
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  echo "fuzz_$target: $what on tests/fuzz/corpus/$target"
  if ! wait "${pids[$i]}"; then
    tail -40 "$scratch/$target.log"
    echo "fuzz_$target found a crash; its input is in build/fuzz/crashes/" >&2
    failed=1
    continue
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$scratch/$target.log" | head -2
done
exit "$failed"
