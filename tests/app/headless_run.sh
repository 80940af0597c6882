#!/usr/bin/env bash
# Runs the real program headless on small start modules and checks how each
# run ends. Whatever fails ends the run by itself with status 1 and one
# game-log line "headless run: ..." saying why: a start script that does not
# parse, is missing or raises; a script error after the start (a scheduled
# function, a node event, a tap handler); the start script of a module
# switched to, also to a module that does not exist; an update check that
# fails (refused port, a server that never answers or answers with an error,
# a module update whose files cannot be fetched) or does not finish within
# the run's update time limit (a silent logon server, a file server that
# sends a byte every half second). A run whose scripts end the program
# (also after a switch, or after an update check that finds nothing to
# update) ends with status 0 and no such line. Every run must also go through
# the whole shutdown. Script timers registered after a scene change fire in
# the new scene. Sound goes to SDL's dummy driver; the program, its game
# log, its data folder and the modules live in a temporary folder removed at
# the end, and the logon peer of a case is stopped after it (the file server
# at the end).
# Usage: headless_run.sh <veldragame> <source folder>
set -euo pipefail
source_dir="$2"
scratch="$(mktemp -d)"
peer_pid=""
file_server_pid=""
refusing_pid=""
stop_process() {
  if [ -n "$1" ]; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi
}
stop_peer() {
  stop_process "$peer_pid"
  peer_pid=""
}
trap 'stop_peer; stop_process "$file_server_pid"; stop_process "$refusing_pid"; rm -rf "$scratch"' EXIT
# The game log lives beside the executable: a copy of its own.
exe="$scratch/veldragame"
cp "$1" "$exe"
log="$scratch/VeldraGame/game.log"
failed=0

# The port a starting peer prints ("PORT <n>") into this file, once it has:
# Python starts slowly on a loaded machine, so only a hang (two minutes) ends
# the wait.
port_of() {
  local found=""
  for _ in $(seq 1200); do
    found="$(sed -n 's/^PORT //p' "$1")"
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# Starts the logon peer with this scenario; its port goes to `port`.
start_logon_peer() {
  python3 "$source_dir/tests/update/peer/logon_server.py" serve --scenario "$1" \
    --reply-file "$scratch/manifest.json" >"$scratch/peer.txt" 2>&1 &
  peer_pid=$!
  port="$(port_of "$scratch/peer.txt")" && return 0
  echo "the logon peer did not start"; cat "$scratch/peer.txt"; exit 1
}

# A loopback port that refuses every connection while this script runs: a
# socket is bound to it but never listens, and holding it keeps any other
# program from taking the port meanwhile.
python3 -c 'import signal, socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print("PORT %d" % s.getsockname()[1], flush=True)
signal.pause()' >"$scratch/refusing.txt" 2>&1 &
refusing_pid=$!
refusing_port="$(port_of "$scratch/refusing.txt")" || { echo "no refusing port"; cat "$scratch/refusing.txt"; exit 1; }
refused_port() {
  echo "$refusing_port"
}

# One run: the case's name, the launch members beside "headless", the start
# module's plaza/main.lua (none when empty), the expected exit status, a text
# of the expected "headless run:" line ("" for none), a line the scripts log
# ("" when they never run that far) and, optionally, a command that adds to
# the resource root (given as its argument) before the run.
check_run() {
  local name="$1" members="$2" script="$3" expected_status="$4" expected_line="$5" script_line="$6"
  local prepare="${7:-}"
  local work="$scratch/$name"
  mkdir -p "$work/plaza" "$scratch/data-$name"
  [ -z "$script" ] || printf '%s\n' "$script" >"$work/plaza/main.lua"
  [ -z "$prepare" ] || "$prepare" "$work"
  rm -rf "$scratch/VeldraGame"
  local status=0
  (cd "$work" && XDG_DATA_HOME="$scratch/data-$name" SDL_AUDIODRIVER=dummy \
    timeout -k 10 300 "$exe" "-startup={\"headless\":true$members}" >"$scratch/output-$name.txt" 2>&1) || status=$?
  [ -f "$log" ] || touch "$log"
  local problems=()
  if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
    problems+=("did not end by itself")
  elif [ "$status" -ne "$expected_status" ]; then
    problems+=("ended with status $status, not $expected_status")
  fi
  local lines
  lines="$(grep -a "headless run: " "$log" | tr -d '\r' || true)"
  if [ -z "$expected_line" ]; then
    [ -z "$lines" ] || problems+=("has a \"headless run:\" line: $lines")
  elif [ "$(grep -ac "headless run: " "$log")" -ne 1 ]; then
    problems+=("has not exactly one \"headless run:\" line")
  elif [[ "$lines" != *"headless run: "*"$expected_line"* ]]; then
    problems+=("the \"headless run:\" line does not hold \"$expected_line\"")
  fi
  [ -z "$script_line" ] || grep -aq "$script_line" "$log" || problems+=("the scripts did not log \"$script_line\"")
  grep -aq "purgeDirector 27" "$log" || problems+=("the shutdown did not complete")
  if [ ${#problems[@]} -ne 0 ]; then
    failed=1
    printf 'headless run "%s":\n' "$name"
    printf '  %s\n' "${problems[@]}"
    echo "  --- game log (without the shutdown labels)"; tr -d '\r' <"$log" | grep -av "purgeDirector" | tail -n 20 | sed 's/^/  /'
  else
    echo "headless run \"$name\": ended with status $status as expected"
  fi
}

# A start script that installs a module "second" with this plaza/main.lua in
# the folder of downloaded modules and switches to it.
switching_to() {
  cat <<LUA
log("fixture: switching")
local target = CCFileUtils:sharedFileUtils():getWritablePath() .. "dlpacks/second/plaza/main.lua"
makeSureFileCanBeSaved(target)
local file = io.open(target, "w")
file:write([[$1]])
file:close()
switchGame("second")
LUA
}

# A start script that switches to a module without a start script of its own:
# "nothere" has no folder, "hollow" a folder with only a dist.config. The
# start module's plaza/main.lua (this script) must not stand in for it.
switching_to_no_script() {
  cat <<LUA
log("fixture: switching")
local folder = CCFileUtils:sharedFileUtils():getWritablePath() .. "dlpacks/hollow/"
makeSureFileCanBeSaved(folder .. "dist.config")
local file = io.open(folder .. "dist.config", "w")
file:write("{}")
file:close()
switchGame("$1")
LUA
}

ends='log("fixture: ending") CCDirector:sharedDirector():endToLua()'
scheduled_error='log("fixture: running")
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function() error("boom a frame later") end, 0, false)'
node_event_error='log("fixture: running")
local scene = CCScene:create()
scene:registerScriptHandler(function(event) if event == "enter" then error("boom on enter") end end)
CCDirector:sharedDirector():replaceScene(scene)'
tap_error='local item = CCMenuItem:create()
item:registerScriptTapHandler(function() error("boom on tap") end)
item:activate()
log("fixture: went on after the tap")'

# The script timers of the start scene go with it: a timer registered in the
# "enter" of the module's own scene fires there, also when the start scene's
# timer node outlives its scene (here a script holds it).
timer_after_scene_change='local director = CCDirector:sharedDirector()
local first = CScheduleNode:getInstance()
if HOLD_FIRST then first:retain() end
local scene = CCScene:create()
scene:registerScriptHandler(function(event)
  if event ~= "enter" then return end
  local timers = CScheduleNode:getInstance()
  if timers == first then error("the timers of the start scene outlived it") end
  timers:addSchedule(function()
    if HOLD_FIRST then first:release() end
    log("fixture: timer fired in the new scene")
    director:endToLua()
  end, 0, 1)
  local passes = 0
  director:getScheduler():scheduleScriptFunc(function()
    passes = passes + 1
    if passes == 30 then error("the timer never fired") end
  end, 0, false)
end)
director:replaceScene(scene)'

check_run syntax-error '' 'local = 1' 1 \
  "start script plaza/main.lua failed: error loading module 'plaza/main' from file 'plaza/main.lua': plaza/main.lua:1:" ""
check_run missing '' '' 1 "start script plaza/main.lua failed: module 'plaza/main' not found" ""
check_run raises '' 'log("fixture: running") error("boom")' 1 "start script plaza/main.lua failed: plaza/main.lua:1: boom" "fixture: running"
check_run ends-itself '' "$ends" 0 "" "fixture: ending"

check_run scheduled-function-raises '' "$scheduled_error" 1 "script error: plaza/main.lua:2: boom a frame later" "fixture: running"
check_run node-event-raises '' "$node_event_error" 1 "script error: plaza/main.lua:3: boom on enter" "fixture: running"
check_run tap-handler-raises '' "$tap_error" 1 "script error: plaza/main.lua:2: boom on tap" "fixture: went on after the tap"

check_run timer-after-scene-change '' "$timer_after_scene_change" 0 "" "fixture: timer fired in the new scene"
check_run timer-after-scene-change-held '' "HOLD_FIRST = true
$timer_after_scene_change" 0 "" "fixture: timer fired in the new scene"

check_run switched-module-raises '' "$(switching_to 'log("fixture: second runs") error("second boom")')" 1 \
  "start script plaza/main.lua of module second failed: plaza/main.lua:1: second boom" "fixture: second runs"
check_run switched-module-ends '' "$(switching_to "$ends")" 0 "" "fixture: ending"
for module in nothere hollow; do
  check_run "switched-to-$module" '' "$(switching_to_no_script "$module")" 1 \
    "start script plaza/main.lua of module $module failed: module 'plaza/main' not found: no file 'plaza/main.lua' in the module folder '$scratch/data-switched-to-$module/VeldraGame/dlpacks/$module/'" \
    "fixture: switching"
done

update_at() { printf ',"update":true,"logonAddr":"127.0.0.1","logonPort":%s' "$1"; }
# The module "fixmod" at version 1, whose update the manifest offers.
installed_fixmod() {
  mkdir -p "$1/fixmod"
  printf '%s\n' '{"name":"VeldraHeadless","win32Width":320,"win32Height":200}' >"$1/fixmod/module.config"
  printf '%s\n' '{"version":"1","allfiles":[]}' >"$1/fixmod/fixmod_version.json"
}
# The manifest the logon peer sends: fixmod's update from this file server.
offer_fixmod_from() {
  printf '{"UpdateAddress":"http://127.0.0.1:%s","SimpleVersion":{"apkinfo":{"version":"1.2"},"updateversion":"u7","modules":[["fixmod",2,"",""]]}}' \
    "$1" >"$scratch/manifest.json"
}

check_run update-port-refused "$(update_at "$(refused_port)")" "$ends" 1 "update check failed: 无法获取更新信息，请稍后重试。" ""

# A file server that sends fixmod's version file a byte every half second:
# the update never finishes, only its time limit ends it.
python3 "$source_dir/tests/update/peer/file_server.py" --root "$scratch" \
  --trickle "/u7/FullFiles/fixmod/fixmod_version.json_u7.zip:100000" >"$scratch/file-server.txt" 2>&1 &
file_server_pid=$!
trickling_port="$(port_of "$scratch/file-server.txt")" ||
  { echo "the file server did not start"; cat "$scratch/file-server.txt"; exit 1; }

# Each case: the logon peer's scenario, the file server of fixmod's update,
# then check_run's arguments. The time limits are far below what the peers
# take (a silent server is given up after 10 s, the trickle takes hours).
while IFS='|' read -r -u 3 scenario files name members status line script_line prepare; do
  offer_fixmod_from "$files"
  start_logon_peer "$scenario"
  check_run "$name" "$(update_at "$port")$members" "$ends" "$status" "$line" "$script_line" "$prepare"
  stop_peer
done 3<<CASES
silent|$(refused_port)|update-no-answer||1|update check failed: 无法获取更新信息，请稍后重试。||
error|$(refused_port)|update-server-error||1|update check failed: 无法下载更新信息，请稍后重试。||
noupdate|$(refused_port)|update-nothing-new||0||fixture: ending|
manifest|$(refused_port)|update-module-fails|,"launch":"fixmod"|1|update check failed: 文件更新失败：||installed_fixmod
silent|$(refused_port)|update-check-past-limit|,"updateTimeLimit":2|1|update check failed: update did not finish within 2 s||
manifest|$trickling_port|update-download-past-limit|,"launch":"fixmod","updateTimeLimit":3|1|update check failed: update did not finish within 3 s||installed_fixmod
CASES
exit "$failed"
