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

brindle_build() {
  local preset="$1"
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}
