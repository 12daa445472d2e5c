#!/usr/bin/env bash
# Builds the browser version of the game into build/web/ (index.html, pinbloom.js/.wasm, the
# packed content, the service worker and the web manifest, each also brotli- and
# gzip-compressed beside it) and prints its download size.
#   ./scripts/web.sh                       build
#   ./scripts/web.sh --serve               build, then serve it on http://127.0.0.1:${PORT:-8080}/
#   ./scripts/web.sh --serve --no-build    serve build/web as it stands
# The server is Debian's http-server (npm's http-server 14), which sends a file's .br or .gz
# twin with its Content-Encoding to a browser that takes it.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
serve=0
build=1
for a in "$@"; do
  case "$a" in
    --serve) serve=1 ;;
    --no-build) build=0 ;;
    *) echo "usage: $0 [--serve [--no-build]]" >&2; exit 2 ;;
  esac
done
out="$root/build/web"
serve_now() {
  port="${PORT:-8080}"
  command -v http-server >/dev/null || { echo "http-server is missing: run ./scripts/web-deps.sh" >&2; exit 1; }
  echo "Serving on http://127.0.0.1:$port/ (Ctrl-C stops)"
  # Debian's node modules are found through NODE_PATH only.
  NODE_PATH=/usr/share/nodejs exec http-server "$out" -a 127.0.0.1 -p "$port" -b -g
}
if [ "$build" = 0 ]; then
  [ "$serve" = 1 ] || { echo "--no-build only goes with --serve" >&2; exit 2; }
  [ -f "$out/index.html" ] || { echo "no build in $out: run $0 first" >&2; exit 1; }
  serve_now
fi
# One build at a time in this checkout; another checkout's build only shares the libraries.
mkdir -p "$root/build"
exec 8>"$root/build/.web.lock"
flock 8

deps="$("$root/scripts/web-deps.sh")"
export NODE_PATH=/usr/share/nodejs
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
obj="$root/build/web-cmake"
cd "$root"
# Optimised for size: the download is what a phone player waits for, and the frame's own work
# is small beside drawing it (docs/performance.md). Bullet, built with the libraries, stays -O3.
emcmake cmake -S "$root" -B "$obj" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPINBLOOM_TESTS=OFF \
  -DPINBLOOM_WEB_DEPS="$deps" -DCMAKE_CXX_FLAGS_RELEASE="-Os -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-Os -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Oz -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >/dev/null
jobs=${PINBLOOM_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
"$root/scripts/unity-build.sh" "$obj" -j"$jobs" --target pinbloom

rm -rf "$out" && mkdir -p "$out"
cp "$obj/app/pinbloom.js" "$obj/app/pinbloom.wasm" "$obj/app/pinbloom.data" "$out/"
cp "$root/web/manifest.webmanifest" "$out/"
# The tab's icon rides inside the page: the browser asks for it before the offline worker runs
# and again after, which would fetch a file of its own twice.
favicon="$(mktemp --suffix=.png)"
python3 "$root/web/make-icon.py" 32 "$favicon"
sed "s|@FAVICON@|data:image/png;base64,$(base64 -w0 "$favicon")|" "$root/web/index.html" >"$out/index.html"
rm -f "$favicon"
python3 "$root/web/make-icon.py" 192 "$out/icon-192.png"
python3 "$root/web/make-icon.py" 512 "$out/icon-512.png"
# The service worker's cache is named after the build, so a new build replaces the old copy.
stamp="$(cat "$out"/* | sha256sum | cut -c1-16)"
sed "s/@BUILD@/$stamp/" "$root/web/sw.js" >"$out/sw.js"

# Compressed once here, at the best settings, rather than by the server at every request.
files=("$out"/*)
pids=()
for f in "${files[@]}"; do
  brotli -q 11 -f -o "$f.br" "$f" &
  pids+=("$!")
  gzip -9 -n -c "$f" >"$f.gz" &
  pids+=("$!")
done
for pid in "${pids[@]}"; do wait "$pid"; done
raw=0 br=0 gz=0
for f in "${files[@]}"; do
  raw=$((raw + $(stat -c %s "$f")))
  br=$((br + $(stat -c %s "$f.br")))
  gz=$((gz + $(stat -c %s "$f.gz")))
done
mb() { awk -v b="$1" 'BEGIN{printf "%.2f", b/1048576}'; }
echo "build/web: $(mb "$raw") MB, $(mb "$br") MB brotli, $(mb "$gz") MB gzip (build $stamp)"

if [ "$serve" = 1 ]; then
  serve_now
fi
