#!/usr/bin/env bash
# Builds the threaded tests with ThreadSanitizer and runs them: the search
# AI's request pipeline test (the worker thread, the two queues and the stop
# at exit, without the engine or Lua), and the HTTP request tests, whose
# transfers run on threads of their own while the main thread (and scripts)
# read the results, and the update download's overlapped append, whose
# writer thread writes and hashes a body while the next bytes arrive.
# Usage: tools/tsan.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build-tsan}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELDRA_BUILD_BENCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=thread" -DCMAKE_CXX_FLAGS="-fsanitize=thread" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target ai_pipeline_tests net_tests update_store_tests
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
"$BUILD_DIR/tests/ai_pipeline_tests"
"$BUILD_DIR/tests/net_tests" --gtest_filter='HttpRequestTest.*:HttpLuaTest.*'
"$BUILD_DIR/tests/update_store_tests" --gtest_filter='OverlappedAppend.*'
