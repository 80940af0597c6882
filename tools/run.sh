#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on the bundled
# sample module, which opens its Doudizhu table. With no display it runs
# under Xvfb, lets the table play a few deals by itself ("autoplay"), ends by
# itself and prints the autoplay summary from the game log.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
bash tools/deps.sh
bash tools/build.sh build
cd "$ROOT/Resources"
if [ -n "${DISPLAY:-}" ]; then
  exec "$ROOT/build/bin/veldragame" "$@"
fi
DEALS=3
LOG="$ROOT/build/bin/VeldraGame/game.log"
echo "no display: running under Xvfb; the table plays $DEALS deals by itself and the program ends"
xvfb-run -a -s "-screen 0 1920x1080x24" "$ROOT/build/bin/veldragame" \
  "-startup={\"headless\":true,\"autoplay\":$DEALS}" "$@"
grep -a "autoplay summary" "$LOG" | tr -d '\r' || echo "no autoplay summary in the game log"
echo "game log: $LOG"
