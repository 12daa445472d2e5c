#!/usr/bin/env bash
# Builds the asan preset (AddressSanitizer + UBSan over the engine, kits and game and the suites
# of their logic: no executable, tools, GL or catalog tests; clang, in batches of 16 files, a
# unity build) and runs those suites under it.
# Leak reports are kept for the project's own code. Mesa's GL driver modules are preloaded so
# they stay loaded to the end of the process: unloaded at exit they would leave what they hold
# unreachable and unnamed. What the drivers keep for good is left out by module only
# (tests/sanitizers/lsan.supp). Extra arguments go to ctest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# A tree configured before the preset moved to clang keeps its old compiler: it starts afresh.
cache="$root/build/asan/CMakeCache.txt"
if [ -f "$cache" ] && ! grep -q '^CMAKE_CXX_COMPILER:.*clang++-14' "$cache"; then rm -rf "$root/build/asan"; fi
"$root/scripts/build.sh" asan
preload=""
for lib in /usr/lib/x86_64-linux-gnu/libEGL_mesa.so.0 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so; do
  [ -e "$lib" ] && preload="${preload:+$preload:}$lib"
done
export LD_PRELOAD="$preload"
# The preloaded drivers come before the ASan runtime, which is fine for uninstrumented libraries.
export ASAN_OPTIONS="verify_asan_link_order=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}
cd "$root/build/asan"
# The garden's picture is drawn through GL, which the release tree tests.
ctest --output-on-failure --timeout 900 -j"$(nproc 2>/dev/null || echo 2)" -E '^GardenShowcase\.' "$@"
