#!/usr/bin/env bash
# Installs what is missing, builds a release and starts Brindle.
# Extra arguments go to the game, e.g. ./run.sh --level 3
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
brindle_install_packages
brindle_build release
exec ./build/release/app/brindle "$@"
