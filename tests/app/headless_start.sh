#!/usr/bin/env bash
# Runs the real program headless on small start modules and checks how each
# run ends: a start script that does not parse, is missing, or raises ends
# the run by itself with status 1 and one game-log line naming the script and
# its error; one that runs and ends the program itself ends with status 0 and
# no such line. Every run must also go through the whole shutdown. Sound goes
# to SDL's dummy driver; the program, its game log, its data folder and the
# modules live in a temporary folder removed at the end.
# Usage: headless_start.sh <veldragame>
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The game log lives beside the executable: a copy of its own.
exe="$scratch/veldragame"
cp "$1" "$exe"
log="$scratch/VeldraGame/game.log"
failed=0

# One start module with this plaza/main.lua (none when the text is empty).
# Expected: the exit status, a text of the failure line ("" for no line) and
# a line the script itself logs ("" when it never runs that far).
check_start() {
  local name="$1" script="$2" expected_status="$3" expected_error="$4" script_line="$5"
  local work="$scratch/$name"
  mkdir -p "$work/plaza" "$scratch/data-$name"
  [ -z "$script" ] || printf '%s\n' "$script" >"$work/plaza/main.lua"
  rm -rf "$scratch/VeldraGame"
  local status=0
  (cd "$work" && XDG_DATA_HOME="$scratch/data-$name" SDL_AUDIODRIVER=dummy \
    timeout -k 10 120 "$exe" '-startup={"headless":true}' >"$scratch/output-$name.txt" 2>&1) || status=$?
  [ -f "$log" ] || touch "$log"
  local problems=()
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    problems+=("did not end by itself")
  elif [ "$status" -ne "$expected_status" ]; then
    problems+=("ended with status $status, not $expected_status")
  fi
  local lines
  lines="$(grep -a "start script" "$log" | tr -d '\r' || true)"
  if [ -z "$expected_error" ]; then
    [ -z "$lines" ] || problems+=("has a start failure line")
  elif [ "$(grep -ac "start script" "$log")" -ne 1 ]; then
    problems+=("has not exactly one start failure line")
  elif [[ "$lines" != *"start script plaza/main.lua failed: "*"$expected_error"* ]]; then
    problems+=("start failure line does not name plaza/main.lua and \"$expected_error\"")
  fi
  [ -z "$script_line" ] || grep -aq "$script_line" "$log" || problems+=("the script did not log \"$script_line\"")
  grep -aq "purgeDirector 27" "$log" || problems+=("the shutdown did not complete")
  if [ ${#problems[@]} -ne 0 ]; then
    failed=1
    printf 'start module "%s":\n' "$name"
    printf '  %s\n' "${problems[@]}"
    echo "  --- game log (without the shutdown labels)"; tr -d '\r' <"$log" | grep -av "purgeDirector" | tail -n 20 | sed 's/^/  /'
  else
    echo "start module \"$name\": ended with status $status as expected"
  fi
}

check_start syntax-error 'local = 1' 1 "plaza/main.lua:1:" ""
check_start missing '' 1 "module 'plaza/main' not found" ""
check_start raises 'log("fixture: running") error("boom")' 1 "plaza/main.lua:1: boom" "fixture: running"
check_start ends-itself 'log("fixture: ending") CCDirector:sharedDirector():endToLua()' 0 "" "fixture: ending"
exit "$failed"
