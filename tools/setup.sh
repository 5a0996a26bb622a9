#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs what is missing from Debian's
# packages (apt-get as root, sudo otherwise), then configures and builds one
# CMake preset. A second run skips what is done.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  libglm-dev nlohmann-json3-dev libcli11-dev libstb-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  clang-14 libclang-rt-14-dev
  fonts-noto-cjk python3-fonttools  # tools/subset-cjk-font.sh cuts the Chinese font from these
  python3
)

brindle_install_packages() {
  local missing=()
  local p
  for p in "${PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "brindle: installing ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "brindle: these Debian packages are missing and there is neither root nor sudo: ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# brindle_build PRESET [TARGET...]: configures and builds the preset (only the
# named targets when given, e.g. just the game for a player's ./run.sh).
brindle_build() {
  local preset="$1"
  shift
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake --preset "$preset" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" -j "$jobs" --target "$@"
  else
    cmake --build --preset "$preset" -j "$jobs"
  fi
}

# --- The web build -----------------------------------------------------------
# emscripten and the headless browser come from Debian; SDL2 for WebAssembly is
# built once from Debian's own libsdl2 source package (fetched through a private
# apt configuration with a deb-src line, so /etc/apt is not touched; apt checks
# the package's signature as for any install). Nothing is downloaded at build time.
WEB_PACKAGES=(emscripten chromium)
SDL2_WEB_VERSION="2.26.5"

brindle_web_env() {
  # Debian's emscripten finds its JavaScript modules there when node is not Debian's own.
  export NODE_PATH=/usr/share/nodejs
}

brindle_install_web_packages() {
  local extra=()
  command -v node >/dev/null 2>&1 || extra+=(nodejs)
  command -v npm >/dev/null 2>&1 || extra+=(npm)
  brindle_install_packages "${WEB_PACKAGES[@]}" "${extra[@]}"
}

brindle_build_sdl2_web() {
  local deps="$PWD/build/web-deps"
  local prefix="$deps/sdl2"
  if [ -f "$prefix/lib/libSDL2.a" ] && [ "$(cat "$prefix/.version" 2>/dev/null)" = "$SDL2_WEB_VERSION" ]; then
    return 0
  fi
  brindle_web_env
  local apt="$deps/apt" src="$deps/src"
  rm -rf "$apt" "$src" "$prefix" "$deps/sdl2-build"
  mkdir -p "$apt/sources" "$apt/lists/partial" "$src"
  cat > "$apt/sources/debian-src.sources" <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  local aptopts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt/sources"
                 -o "Dir::State::Lists=$apt/lists" -o "Debug::NoLocking=1")
  echo "brindle: fetching Debian's libsdl2 source package for the web build"
  apt-get "${aptopts[@]}" update -qq
  (cd "$src" && apt-get "${aptopts[@]}" source --download-only "libsdl2=$SDL2_WEB_VERSION+dfsg-1" >/dev/null 2>&1 \
     || apt-get "${aptopts[@]}" source --download-only libsdl2 >/dev/null)
  local tarball
  tarball=$(ls "$src"/libsdl2_*.orig.tar.gz | head -1)
  tar -xzf "$tarball" -C "$src"
  echo "brindle: building SDL2 for WebAssembly (its configure step takes a couple of minutes)"
  emcmake cmake -S "$src/SDL2-$SDL2_WEB_VERSION" -B "$deps/sdl2-build" -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" >"$deps/sdl2-configure.log" 2>&1 \
    || { tail -20 "$deps/sdl2-configure.log" >&2; return 1; }
  cmake --build "$deps/sdl2-build" -j "$(nproc 2>/dev/null || echo 2)" >"$deps/sdl2-build.log" 2>&1 \
    || { tail -20 "$deps/sdl2-build.log" >&2; return 1; }
  cmake --install "$deps/sdl2-build" >/dev/null
  echo "$SDL2_WEB_VERSION" > "$prefix/.version"
}

# Builds the web page into build/web (index.html, page.js, brindle.js/.wasm/.data).
brindle_build_web() {
  brindle_install_packages
  brindle_install_web_packages
  brindle_build_sdl2_web
  brindle_web_env
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc 2>/dev/null || echo 2)"
}
