#!/usr/bin/env bash
# Runs the program on the sample module the way tools/run.sh does without a
# display, and checks in the game log that the Lua lobby took its tour
# (lobby -> tinygame -> lobby) and ended the program by itself.
# Usage: headless_tour.sh <veldragame> <Resources folder>
set -euo pipefail
resources="$2"
# The game log lives beside the executable: a copy of the program in a
# temporary folder keeps it (and the data folder) out of the build, and the
# program works in a copy of the resources, so nothing it writes relative to
# its working folder lands in the source tree. Sound goes to SDL's dummy
# driver: a real one would reach the sound server's client library, which
# makes folders in TMPDIR and the home folder.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
exe="$scratch/veldragame"
cp "$1" "$exe"
log="$scratch/VeldraGame/game.log"
data="$scratch/data"
mkdir -p "$data"
cp -R "$resources" "$scratch/work"
cd "$scratch/work"
XDG_DATA_HOME="$data" SDL_AUDIODRIVER=dummy timeout 120 "$exe" '-startup={"headless":true}'
for line in "lobby: scene built" "tinygame: started" "lobby: headless tour done, ending"; do
  if ! grep -q "$line" "$log"; then
    echo "game log lacks: $line"
    cat "$log"
    exit 1
  fi
done
[ -f "$data/VeldraGame/dlpacks/tinygame/plaza/main.lua" ] || { echo "tinygame was not installed"; exit 1; }
