#!/usr/bin/env bash
# Regenerates assets/fonts/NotoSansCJKsc-Bold-subset.ttf from the string tables
# (see subset-cjk-font.py). Installs its two Debian packages when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
brindle_install_packages
# Debian's python, where python3-fonttools lives (not a python of a version manager).
exec /usr/bin/python3 tools/subset-cjk-font.py "$@"
