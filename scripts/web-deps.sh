#!/usr/bin/env bash
# Installs the web toolchain and builds the libraries Debian ships only as sources (SDL2,
# SDL2_mixer, Bullet, SQLite) with emscripten, once, into a cache outside the checkout:
#   ${PINBLOOM_WEB_CACHE:-~/.cache/pinbloom-web}/<package>-<debian version>/{include,lib}
# Each library is taken from the Debian source package of exactly the version below, so a
# cache folder never goes stale: a new version builds into a new folder.
# Builds started together share the cache safely: one at a time holds its lock, each library is
# built in a scratch folder and moved into place only when complete, and a finished folder is
# never removed, so a build compiling against the cache is never pulled from under.
# Prints the cache root on stdout; everything else goes to stderr.
set -euo pipefail

SDL2_VERSION=2.26.5+dfsg-1
MIXER_VERSION=2.6.2+dfsg-2
BULLET_VERSION=3.24+dfsg-2
SQLITE_VERSION=3.40.1-2+deb12u2

# CI may run with a bare environment: the account's home folder then comes from the system.
export HOME="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
cache="${PINBLOOM_WEB_CACHE:-$HOME/.cache/pinbloom-web}"
mkdir -p "$cache"
exec 9>"$cache/.lock"
if ! flock -n 9; then
  echo "Waiting for another build to finish the web libraries in $cache" >&2
  flock 9
fi
work="$(mktemp -d "$cache/.work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# Scratch folders of a build that was killed halfway, and the shared ones of older versions of
# this script.
find "$cache" -maxdepth 1 -name '.work.*' ! -path "$work" -exec rm -rf {} +
rm -rf "$cache/build" "$cache"/*-configure.log

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

# node-opener: Debian's http-server needs it but does not depend on it.
packages=(emscripten chromium dpkg-dev tcl cmake ninja-build gzip brotli fonttools node-http-server node-opener
  python3 libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libstb-dev fonts-dejavu-core)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi

# emcc's JavaScript tools find Debian's node modules only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs

# Source packages need a deb-src line beside each deb one: same addresses, suites and keys.
ensure_sources() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q "^Version: $SDL2_VERSION"; then return; fi
  local list=/etc/apt/sources.list.d/pinbloom-deb-src.sources
  if [ ! -f "$list" ] && [ -f /etc/apt/sources.list.d/debian.sources ]; then
    echo "Adding deb-src entries ($list)" >&2
    sed -n 's/^Types:[[:space:]]*deb$/Types: deb-src/; /^#/d; p' /etc/apt/sources.list.d/debian.sources |
      $SUDO tee "$list" >/dev/null
  elif [ ! -f "$list" ] && [ -f /etc/apt/sources.list ]; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' | $SUDO tee "${list%.sources}.list" >/dev/null
  fi
  $SUDO apt-get update -qq
}

# place <scratch folder> <final folder>: a finished piece appears in the cache in one step.
place() {
  touch "$1/.done"
  rm -rf "$2" # only ever a piece an older version of this script left unfinished
  mv -T "$1" "$2"
}

# fetch_source <source package> <version>: unpacks it under $cache/src and prints its folder.
fetch_source() {
  local pkg="$1" version="$2"
  local dir="$cache/src/$pkg-$version"
  if [ ! -d "$dir/unpacked" ]; then
    ensure_sources
    local scratch="$work/src-$pkg"
    mkdir -p "$scratch/get" "$cache/src"
    (cd "$scratch/get" && apt-get source -qq "$pkg=$version" >&2)
    local tree
    tree="$(find "$scratch/get" -mindepth 1 -maxdepth 1 -type d | head -n1)"
    [ -n "$tree" ] || { echo "apt-get source $pkg=$version unpacked nothing" >&2; exit 1; }
    mkdir -p "$scratch/done"
    mv "$tree" "$scratch/done/unpacked"
    place "$scratch/done" "$dir"
  fi
  echo "$dir/unpacked"
}

jobs=${PINBLOOM_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
webflags="-O3"

# cmake_build <name> <source> <prefix> <cmake options...>: configure (quietly, into a log),
# build and install one CMake project with emscripten; the install lands in the cache whole.
# The optimisation goes into the Release type's flags only. In CMAKE_C_FLAGS it would also
# reach the few hundred test programs SDL2's configure compiles and links, and emcc links
# each of them at -O3 (wasm-opt, the JavaScript minifier): that took SDL2's configure from
# under two minutes to over three, for the same answers (SDL_config.h) and the same library.
cmake_build() {
  local name="$1" src="$2" prefix="$3"
  shift 3
  local build="$work/build-$name" staged="$work/install-$name"
  emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$webflags -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/$name-configure.log" 2>&1 ||
    { tail -30 "$work/$name-configure.log" >&2; exit 1; }
  cmake --build "$build" -j"$jobs" >&2
  # Installed under the scratch folder; paths written into its files already name $prefix.
  cmake --install "$build" --prefix "$staged" >&2
  place "$staged" "$prefix"
}

build_sdl2() {
  local prefix="$cache/sdl2-$SDL2_VERSION"
  [ -f "$prefix/.done" ] && return
  local src
  src="$(fetch_source libsdl2 "$SDL2_VERSION")"
  echo "Building SDL2 $SDL2_VERSION for the web (a few minutes, once)" >&2
  cmake_build sdl2 "$src" "$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_mixer() {
  local prefix="$cache/sdl2-mixer-$MIXER_VERSION"
  [ -f "$prefix/.done" ] && return
  local src
  src="$(fetch_source libsdl2-mixer "$MIXER_VERSION")"
  echo "Building SDL2_mixer $MIXER_VERSION for the web" >&2
  # The game hands the mixer raw PCM it synthesised itself: every decoder stays out.
  cmake_build mixer "$src" "$prefix" \
    -DSDL2_DIR="$cache/sdl2-$SDL2_VERSION/lib/cmake/SDL2" -DCMAKE_FIND_ROOT_PATH="$cache/sdl2-$SDL2_VERSION" \
    -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_GME=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON \
    -DSDL2MIXER_INSTALL=ON
}

build_bullet() {
  local prefix="$cache/bullet-$BULLET_VERSION"
  [ -f "$prefix/.done" ] && return
  local src
  src="$(fetch_source bullet "$BULLET_VERSION")"
  echo "Building Bullet $BULLET_VERSION for the web" >&2
  local staged="$work/install-bullet" obj="$work/bullet-obj"
  mkdir -p "$staged/lib" "$staged/include/bullet" "$obj"
  local part pids=() failed=0
  for part in LinearMath BulletCollision BulletDynamics; do
    em++ $webflags -I"$src/src" -c "$src/src/bt${part}All.cpp" -o "$obj/$part.o" &
    pids+=("$!")
  done
  # Each compile is waited for by its own id, so a failed one fails the build.
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" = 0 ] || { echo "Bullet: a part did not compile" >&2; exit 1; }
  for part in LinearMath BulletCollision BulletDynamics; do
    emar rcs "$staged/lib/lib$part.a" "$obj/$part.o"
  done
  (cd "$src/src" && find . -name '*.h' -exec cp --parents {} "$staged/include/bullet/" \;)
  place "$staged" "$prefix"
}

build_sqlite() {
  local prefix="$cache/sqlite3-$SQLITE_VERSION"
  [ -f "$prefix/.done" ] && return
  local src
  src="$(fetch_source sqlite3 "$SQLITE_VERSION")"
  echo "Building SQLite $SQLITE_VERSION for the web" >&2
  local build="$work/build-sqlite" staged="$work/install-sqlite"
  mkdir -p "$build" "$staged/lib" "$staged/include"
  # Debian's source has no amalgamation; its own build makes one (native tools, tclsh).
  (cd "$build" && "$src/configure" && make -s sqlite3.c) >"$work/sqlite-amalgamation.log" 2>&1 ||
    { tail -30 "$work/sqlite-amalgamation.log" >&2; exit 1; }
  emcc $webflags -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 \
    -c "$build/sqlite3.c" -o "$build/sqlite3.o"
  emar rcs "$staged/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$staged/include/"
  place "$staged" "$prefix"
}

# Header-only libraries come from their Debian packages through a folder of links: passing
# -I/usr/include to emcc would mix the host's C library headers into the web build. Links are
# only ever added, never replaced, while another build may be reading through them.
link_headers() {
  local inc="$cache/headers"
  mkdir -p "$inc"
  local h
  for h in glm nlohmann spdlog fmt CLI stb; do
    [ -L "$inc/$h" ] || ln -s "/usr/include/$h" "$inc/$h"
  done
}

build_sdl2
build_mixer
build_bullet
build_sqlite
link_headers
# What the web build of the game links; CMake reads it through PINBLOOM_WEB_DEPS.
cat >"$work/deps.cmake" <<EOT
set(PINBLOOM_WEB_SDL2 "$cache/sdl2-$SDL2_VERSION")
set(PINBLOOM_WEB_MIXER "$cache/sdl2-mixer-$MIXER_VERSION")
set(PINBLOOM_WEB_BULLET "$cache/bullet-$BULLET_VERSION")
set(PINBLOOM_WEB_SQLITE "$cache/sqlite3-$SQLITE_VERSION")
set(PINBLOOM_WEB_HEADERS "$cache/headers")
EOT
if ! cmp -s "$work/deps.cmake" "$cache/deps.cmake"; then mv "$work/deps.cmake" "$cache/deps.cmake"; fi
echo "$cache/deps.cmake"
