#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program and what it
# links, in build/, RelWithDebInfo), and runs it on the bundled sample module,
# which opens its Doudizhu table. With no display it runs under Xvfb, lets the
# table play a few deals by itself ("autoplay"), ends by itself, prints the
# autoplay summary from this run's game log and how the run ended: whatever
# fails ends such a run with status 1 and one game-log line "headless run:
# ..." saying why, which is printed too.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
bash tools/deps.sh
BUILD_TARGET=veldragame bash tools/build.sh build
cd "$ROOT/Resources"
if [ -n "${DISPLAY:-}" ]; then
  exec "$ROOT/build/bin/veldragame" "$@"
fi
DEALS=3
LOG="$ROOT/build/bin/VeldraGame/game.log"
echo "no display: running under Xvfb; the table plays $DEALS deals by itself and the program ends"
# The program opens its game log at its first line: without this, a run that
# ends before writing one would show the previous run's log as its own.
rm -f "$LOG"
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" "$ROOT/build/bin/veldragame" \
  "-startup={\"headless\":true,\"autoplay\":$DEALS}" "$@" || status=$?
if [ ! -f "$LOG" ]; then
  echo "this run wrote no game log (exit status $status); the program's messages are above"
  exit "$status"
fi
grep -a "autoplay summary" "$LOG" | tr -d '\r' || echo "no autoplay summary in the game log"
echo "game log: $LOG"
ending="$(grep -a "headless run: " "$LOG" | tr -d '\r' | tail -n 1 || true)"
if [ "$status" -ne 0 ]; then
  echo "the run failed (exit status $status)${ending:+: $ending}"
else
  echo "the program ended normally (exit status 0)${ending:+: $ending}"
fi
exit "$status"
