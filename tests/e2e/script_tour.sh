#!/usr/bin/env bash
# Runs the script tour (tests/e2e/script_tour/plaza/main.lua) inside the real
# program, headless under the caller's X display: the local HTTP peer is
# started first and named in the launch parameters, sound goes to SDL's dummy
# driver, and the program, its game log, its data folder and the copy of the
# tour it runs from (its working folder) live in a temporary folder removed
# at the end. Passes when every check of the tour passed, the second module
# was reached and the program shut down cleanly with exit code 0. Under
# AddressSanitizer leaks are checked at exit (with the suppressions of
# tests/e2e/lsan.supp for third-party libraries); a leak ends the program with
# an error status rather than an abort, which the program's own crash handler
# would take for a fault.
# Usage: script_tour.sh <veldragame> <source folder>
set -euo pipefail
exe="$1"
source_dir="$2"
scratch="$(mktemp -d)"
peer_pid=""
cleanup() {
  if [ -n "$peer_pid" ]; then kill "$peer_pid" 2>/dev/null || true; wait "$peer_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# The program's game log lives beside the executable: a copy of its own.
cp "$exe" "$scratch/veldragame"
mkdir -p "$scratch/data"

coproc PEER { exec python3 "$source_dir/tests/net/peer/http_server.py"; }
peer_pid=$PEER_PID
read -r -t 120 line <&"${PEER[0]}" || { echo "the HTTP peer did not start"; exit 1; }
port="${line#PORT }"

# The program works in a copy of the tour: whatever it writes relative to its
# working folder stays in the temporary folder, never in the source tree.
cp -R "$source_dir/tests/e2e/script_tour" "$scratch/work"
cd "$scratch/work"
status=0
XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1:abort_on_error=0" \
  LSAN_OPTIONS="suppressions=$source_dir/tests/e2e/lsan.supp:print_suppressions=0" \
  timeout -k 10 300 "$scratch/veldragame" \
  "-startup={\"launch\":\"tour\",\"headless\":true,\"tourHttp\":\"http://127.0.0.1:$port\"}" \
  >"$scratch/output.txt" 2>&1 || status=$?

log="$scratch/VeldraGame/game.log"
failed=0
fail() { echo "script tour: $*"; failed=1; }
[ "$status" -eq 0 ] || fail "the program ended with status $status"
[ -f "$log" ] || { fail "no game log"; touch "$log"; }
for name in "labels" "bitmap-font label" "edit box" "scroll and table view" "text-art texture" \
            "shader sprite" "animation file" "physics world" "sound effects" "data packer and reader" \
            "cipher and text functions" "rule engine" "search AI" "path-following sprite" \
            "HTTP request" "download" "module switch"; do
  grep -aq "tour: ok $name" "$log" || fail "no pass for: $name"
done
if grep -aq "tour: FAILED" "$log"; then fail "failed checks:"; grep -a "tour: FAILED" "$log"; fi
grep -aq "tour: done, ending" "$log" || fail "the second module did not end the program"
grep -aq "purgeDirector 27" "$log" || fail "the shutdown did not complete"
if [ "$failed" -ne 0 ]; then
  echo "--- game log"; tr -d '\r' <"$log" | tail -n 80
  echo "--- program output"; grep -av "^    #\|^$" "$scratch/output.txt" | tail -n 40
  if grep -aq "LeakSanitizer" "$scratch/output.txt"; then
    echo "--- leaks"; grep -a -A12 "^Direct leak\|^Indirect leak" "$scratch/output.txt" | head -n 300
  fi
  exit 1
fi
echo "script tour: every check passed, the module switch and the shutdown completed"
