#!/usr/bin/env bash
# Runs tools/run.sh without a display in a copy of the tools beside stand-ins:
# an installer that installs nothing, a build that records what it was asked
# to build and puts a stand-in program in place, and an xvfb-run that just
# runs its command. The stand-in program plays one of three runs. Checks
# that the run command builds only the program, and that it reports only
# what this run wrote: a run that dies before its first log line must not
# show the previous run's summary. Everything lives in a temporary folder
# removed at the end.
# Usage: run_script.sh <source folder>
set -euo pipefail
source_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
mkdir -p "$tree/tools" "$tree/Resources" "$scratch/bin"
cp "$source_dir/tools/run.sh" "$tree/tools/run.sh"
printf '#!/usr/bin/env bash\nexit 0\n' >"$tree/tools/deps.sh"
cat >"$tree/tools/build.sh" <<'STUB'
#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/.."
echo "target=${BUILD_TARGET:-all} tree=$1" >>"$BUILD_RECORD"
mkdir -p "$1/bin"
cp "$STAND_IN" "$1/bin/veldragame"
STUB
cat >"$scratch/veldragame" <<'STUB'
#!/usr/bin/env bash
log="$(dirname "$0")/VeldraGame/game.log"
case "$RUN_KIND" in
  dies) echo "cocos2d: cannot create the game window: no display" >&2; exit 1 ;;
  plays) mkdir -p "${log%/*}"; echo "table: autoplay summary of this run" >"$log"; exit 0 ;;
  fails) mkdir -p "${log%/*}"; echo "headless run: script error: boom" >"$log"; exit 1 ;;
esac
STUB
chmod +x "$scratch/veldragame"
cat >"$scratch/bin/xvfb-run" <<'STUB'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do
  case "$1" in -a) shift ;; -s) shift 2 ;; *) break ;; esac
done
exec "$@"
STUB
chmod +x "$scratch/bin/xvfb-run"
failed=0

# The stand-in's run, the expected exit status, a text the report must hold
# and one it must not hold.
check_run_command() {
  local kind="$1" expected_status="$2" expected="$3" unexpected="$4"
  local log="$tree/build/bin/VeldraGame/game.log"
  if [ -f "$log" ]; then echo "table: autoplay summary of an earlier run" >"$log"; fi
  : >"$scratch/builds.txt"
  local status=0
  env -u DISPLAY PATH="$scratch/bin:$PATH" RUN_KIND="$kind" BUILD_RECORD="$scratch/builds.txt" \
    STAND_IN="$scratch/veldragame" bash "$tree/tools/run.sh" >"$scratch/report.txt" 2>&1 || status=$?
  local problems=()
  [ "$status" -eq "$expected_status" ] || problems+=("ended with status $status, not $expected_status")
  grep -q "$expected" "$scratch/report.txt" || problems+=("the report does not hold \"$expected\"")
  if grep -q "$unexpected" "$scratch/report.txt"; then problems+=("the report holds \"$unexpected\""); fi
  [ "$(cat "$scratch/builds.txt")" = "target=veldragame tree=build" ] ||
    problems+=("built $(tr '\n' ' ' <"$scratch/builds.txt"), not only the program")
  if [ ${#problems[@]} -ne 0 ]; then
    failed=1
    printf 'run "%s":\n' "$kind"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  | /' "$scratch/report.txt"
  else
    echo "run \"$kind\": reported as expected"
  fi
}

check_run_command plays 0 "autoplay summary of this run" "exit status 1"
check_run_command dies 1 "wrote no game log" "earlier run"
check_run_command fails 1 "headless run: script error: boom" "earlier run"
exit "$failed"
