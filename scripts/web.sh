#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ (index.html, pinbloom.js/.wasm, the
# packed content, the service worker and the web manifest) and prints its download size.
#   ./scripts/web.sh            build
#   ./scripts/web.sh --serve    build, then serve it on http://127.0.0.1:${PORT:-8080}/
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
serve=0
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    *) echo "usage: $0 [--serve]" >&2; exit 2 ;;
  esac
done

deps="$("$root/scripts/web-deps.sh")"
export NODE_PATH=/usr/share/nodejs
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
obj="$root/build/web-cmake"
out="$root/build/web"
cd "$root"
if [ ! -f "$obj/build.ninja" ]; then
  emcmake cmake -S "$root" -B "$obj" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINBLOOM_TESTS=OFF \
    -DPINBLOOM_WEB_DEPS="$deps" -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-O3 >/dev/null
fi
jobs=${PINBLOOM_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --build "$obj" -j"$jobs" --target pinbloom

rm -rf "$out" && mkdir -p "$out"
cp "$obj/app/pinbloom.js" "$obj/app/pinbloom.wasm" "$obj/app/pinbloom.data" "$out/"
cp "$root/web/index.html" "$root/web/manifest.webmanifest" "$out/"
python3 "$root/web/make-icon.py" 192 "$out/icon-192.png"
python3 "$root/web/make-icon.py" 512 "$out/icon-512.png"
# The service worker's cache is named after the build, so a new build replaces the old copy.
stamp="$(cat "$out"/* | sha256sum | cut -c1-16)"
sed "s/@BUILD@/$stamp/" "$root/web/sw.js" >"$out/sw.js"

total=0
for f in "$out"/*; do
  total=$((total + $(gzip -9 -c "$f" | wc -c)))
done
raw=$(du -cb "$out"/* | tail -1 | cut -f1)
echo "build/web: $(awk -v r="$raw" 'BEGIN{printf "%.2f", r/1048576}') MB, $(awk -v t="$total" 'BEGIN{printf "%.2f", t/1048576}') MB gzip-compressed (build $stamp)"

if [ "$serve" = 1 ]; then
  port="${PORT:-8080}"
  echo "Serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
