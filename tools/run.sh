#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program on the bundled
# sample module, which opens its Doudizhu table. With no display it runs
# under Xvfb, lets the table play a few deals by itself ("autoplay"), ends by
# itself, prints the autoplay summary from the game log and how the run
# ended: a start script that failed ends the run with status 1 and names
# itself and its error in the game log.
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
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" "$ROOT/build/bin/veldragame" \
  "-startup={\"headless\":true,\"autoplay\":$DEALS}" "$@" || status=$?
grep -a "autoplay summary" "$LOG" | tr -d '\r' || echo "no autoplay summary in the game log"
echo "game log: $LOG"
failed_start="$(grep -a "start script .* failed" "$LOG" | tr -d '\r' || true)"
if [ -n "$failed_start" ]; then
  echo "the start failed (exit status $status): $failed_start"
elif [ "$status" -eq 0 ]; then
  echo "the start succeeded and the program ended normally (exit status 0)"
else
  echo "the program failed (exit status $status)"
fi
exit "$status"
