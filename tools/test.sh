#!/usr/bin/env bash
# Installs what is missing, checks the include direction of Classes/,
# builds, and runs every test. Tests that need a window run under Xvfb with
# Mesa's software renderer. After CTest (which starts every case in a process
# of its own) each test binary runs once whole, so a test that leaves the
# process changed for the next one fails here. The suite runs with a
# temporary folder of its own that must be empty again at the end: every test
# writes only into its own folder and removes it, and none leaves anything in
# the working folder CTest starts it in.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"
bash tools/deps.sh
# The folders of Classes/ include each other in one direction only.
python3 tools/check_includes.py
bash tools/build.sh build

SUITE_TMP="$(mktemp -d)"
trap 'rm -rf "$SUITE_TMP"' EXIT
export TMPDIR="$SUITE_TMP"
# The working folder CTest gives the test binaries (cmake/Testing.cmake).
WORK="$ROOT/build/test-work"
rm -rf "$WORK"
mkdir -p "$WORK"

status=0
(cd build && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@") || status=1
bash tools/test_binaries.sh "$ROOT/build" || status=1

leftovers="$(find "$SUITE_TMP" -mindepth 1 -maxdepth 1)"
if [ -n "$leftovers" ]; then
  echo "tests left these in the temporary folder:"
  echo "$leftovers"
  status=1
fi
leftovers="$(ls -Ab "$WORK")"  # -b: a binary name shows as escapes
if [ -n "$leftovers" ]; then
  echo "tests left these in their working folder $WORK:"
  echo "$leftovers"
  status=1
fi
exit "$status"
