#!/usr/bin/env bash
# Installs what is missing, builds a release and runs every test through ctest;
# then builds the web page and runs its tests (the web and desktop builds reach
# the same states; the page plays, signs in and saves in headless chromium);
# then the same tests built with AddressSanitizer + UndefinedBehaviorSanitizer
# (a leak fails), then each fuzz target for a few seconds when clang is there.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
brindle_install_packages
brindle_build release
jobs=$(nproc 2>/dev/null || echo 2)
ctest --preset release -j "$jobs"
brindle_build_web
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
node --test tests/web/same-game.test.js tests/web/browser.test.js
brindle_build asan
ctest --preset asan -j "$jobs"
tools/fuzz.sh
