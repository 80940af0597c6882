#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on the bundled
# sample module. With no display it runs under Xvfb and ends by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
bash tools/deps.sh
bash tools/build.sh build
cd "$ROOT/Resources"
if [ -n "${DISPLAY:-}" ]; then
  exec "$ROOT/build/bin/veldragame" "$@"
fi
echo "no display: running under Xvfb; the program ends by itself after drawing"
xvfb-run -a -s "-screen 0 1920x1080x24" "$ROOT/build/bin/veldragame" '-startup={"headless":true}' "$@"
echo "game log: $ROOT/build/bin/VeldraGame/game.log"
