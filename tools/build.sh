#!/usr/bin/env bash
# Configures and builds one build tree. Usage: tools/build.sh [build-dir] [extra cmake args...]
# BUILD_TYPE names the configuration (RelWithDebInfo unless set); BUILD_TARGET
# builds one target and what it links (every target unless set).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-build}"
shift || true
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
