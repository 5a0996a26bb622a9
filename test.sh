#!/usr/bin/env bash
# Installs what is missing, builds a release and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
brindle_install_packages
brindle_build release
jobs=$(nproc 2>/dev/null || echo 2)
ctest --preset release -j "$jobs"
