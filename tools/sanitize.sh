#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every
# test, the window tests too (under Xvfb with Mesa's software renderer; they
# share one display and take turns, as in the ordinary run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
BUILD_TYPE=Debug bash tools/build.sh build-asan -DVELDRA_SANITIZE=ON -DVELDRA_BUILD_BENCH=OFF
cd build-asan
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --timeout 900 -j "$(nproc)"

# ThreadSanitizer over the threaded tests (its own build).
cd ..
bash tools/tsan.sh
