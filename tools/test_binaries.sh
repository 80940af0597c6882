#!/usr/bin/env bash
# Runs every GoogleTest binary of a build once, whole, each in one process,
# as a person running build/tests/<name> would: CTest starts every case in a
# process of its own, which hides a test that leaves the process changed for
# the tests after it. Binaries without a window run several at a time; those
# that need one (label "gl") run one after the other under one Xvfb display.
# Extra arguments go to every binary (e.g. --gtest_shuffle, or
# --gtest_repeat=2 --gtest_shuffle --gtest_random_seed=N to run each one
# several times in one process in an order the seed repeats).
#
#   tools/test_binaries.sh <build-dir> [gtest arguments...]
set -euo pipefail
SELF="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"

# Internal: runs one binary from an empty working folder of its own, prints
# one line and keeps the output in the log folder. A binary that leaves
# anything in its working folder fails: tests write only into their own
# temporary folders.
if [ "${1:-}" = "--one" ]; then
  logs="$2"
  program="$3"
  shift 3
  name="$(basename "$program")"
  work="$logs/work-$name"
  rm -rf "$work"
  mkdir -p "$work"
  started=$SECONDS
  passed=0
  # A guard against a hang only: twenty minutes for each run of the binary.
  runs=1
  for argument in "$@"; do
    case "$argument" in --gtest_repeat=*) runs="${argument#--gtest_repeat=}" ;; esac
  done
  [ "$runs" -ge 1 ] 2>/dev/null || runs=1
  (cd "$work" && timeout $((1200 * runs)) "$program" "$@") </dev/null >"$logs/$name.log" 2>&1 && passed=1
  leftovers="$(ls -Ab "$work")"  # -b: a binary name shows as escapes
  if [ -n "$leftovers" ]; then
    echo "$name left these in its working folder:" >>"$logs/$name.log"
    echo "$leftovers" >>"$logs/$name.log"
    passed=0
  fi
  rm -rf "$work"
  if [ "$passed" -eq 1 ]; then
    echo "whole binary: $name passed ($((SECONDS - started)) s)" | tee -a "$logs/summary.txt"
  else
    echo "whole binary: $name FAILED ($((SECONDS - started)) s)" | tee -a "$logs/summary.txt"
    echo "the end of $logs/$name.log:"
    tail -n 60 "$logs/$name.log"
    exit 1
  fi
  exit 0
fi
# Internal: runs the binaries listed in a file one after the other.
if [ "${1:-}" = "--list" ]; then
  logs="$2"
  list="$3"
  shift 3
  failed=0
  while read -r program <&3; do bash "$SELF" --one "$logs" "$program" "$@" || failed=1; done 3<"$list"
  exit "$failed"
fi

BUILD_DIR="$(cd "${1:?usage: test_binaries.sh <build-dir> [gtest arguments...]}" && pwd)"
shift
LOGS="$BUILD_DIR/test-binaries"
rm -rf "$LOGS"
mkdir -p "$LOGS"
: > "$LOGS/summary.txt"

# Which binaries CTest knows, and which of them carry the label "gl".
(cd "$BUILD_DIR" && ctest --show-only=json-v1) | python3 -c '
import json, sys
binaries = {}
for test in json.load(sys.stdin).get("tests", []):
    command = test.get("command") or []
    if len(command) < 2 or not any(a.startswith("--gtest_filter=") for a in command[1:]):
        continue
    labels = [p["value"] for p in test.get("properties", []) if p.get("name") == "LABELS"]
    labels = [l for value in labels for l in (value if isinstance(value, list) else [value])]
    binaries[command[0]] = binaries.get(command[0], False) or "gl" in labels
for path in sorted(binaries):
    print(("gl " if binaries[path] else "plain ") + path)
' > "$LOGS/binaries.txt"
grep '^plain ' "$LOGS/binaries.txt" | cut -d' ' -f2- > "$LOGS/plain-binaries.txt" || true
grep '^gl ' "$LOGS/binaries.txt" | cut -d' ' -f2- > "$LOGS/window-binaries.txt" || true

status=0
# The window binaries take turns on one display while the others run beside them.
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$SELF" --list "$LOGS" "$LOGS/window-binaries.txt" "$@" &
window_run=$!
xargs -r -P "$(nproc)" -I{} bash "$SELF" --one "$LOGS" {} "$@" < "$LOGS/plain-binaries.txt" || status=1
wait "$window_run" || status=1

count=$(wc -l < "$LOGS/binaries.txt")
failed=$(grep -c "FAILED" "$LOGS/summary.txt" || true)
echo "binaries: $((count - failed)) passed, $failed failed"
exit "$status"
