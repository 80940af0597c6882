#!/usr/bin/env bash
# Installs what is missing, checks the include direction of Classes/,
# builds, and runs every test. Tests that need a window run under Xvfb with
# Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# The folders of Classes/ include each other in one direction only.
python3 tools/check_includes.py
bash tools/build.sh build
cd build
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
