#!/usr/bin/env bash
# Installs what is missing, builds the game (nothing else) and starts Brindle.
# Extra arguments go to the game, e.g. ./run.sh --level 3
#
# ./run.sh --web               builds the web page into build/web and serves it on
#                              http://127.0.0.1:8080/ (port from BRINDLE_WEB_PORT)
# ./run.sh --web --build-only  builds the web page and stops
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh

if [ "${1:-}" = "--web" ]; then
  shift
  build_only=0
  for a in "$@"; do
    case "$a" in
      --build-only) build_only=1 ;;
      *) echo "brindle: unknown option for --web: $a (only --build-only)" >&2; exit 2 ;;
    esac
  done
  brindle_build_web
  if [ "$build_only" = 1 ]; then
    echo "brindle: the web page is in build/web/"
    exit 0
  fi
  exec node tools/web-serve.js build/web "${BRINDLE_WEB_PORT:-8080}"
fi

brindle_install_packages
brindle_build release brindle
exec ./build/release/app/brindle "$@"
