#!/usr/bin/env bash
# Starts the real program where no usable game window can be made (no X
# display; SDL's offscreen driver, whose OpenGL context GLEW cannot load
# without GLX, and its dummy driver, which has no OpenGL at all) and checks
# that it ends with a failure status and that standard error names the
# reason, not only that a message box could not be shown. The program and
# its game log live in a temporary folder removed at the end.
# Usage: no_window.sh <veldragame>
set -euo pipefail
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
exe="$scratch/veldragame"
cp "$1" "$exe"
failed=0

# The video driver, and a text the reason line must hold.
check_no_window() {
  local driver="$1" reason="$2"
  local output="$scratch/output-$driver.txt" status=0
  (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER="$driver" SDL_AUDIODRIVER=dummy \
    XDG_DATA_HOME="$scratch/data" timeout -k 5 60 "$exe" '-startup={"headless":true}' >"$output" 2>&1) || status=$?
  local problems=()
  [ "$status" -ne 0 ] || problems+=("ended with status 0")
  [ "$status" -ne 124 ] && [ "$status" -ne 137 ] || problems+=("did not end by itself")
  grep -aq "cocos2d: cannot .*$reason" "$output" || problems+=("no line \"cannot ...\" naming \"$reason\"")
  if grep -aq "Unknown error" "$output"; then problems+=("says \"Unknown error\""); fi
  if [ ${#problems[@]} -ne 0 ]; then
    failed=1
    printf 'video driver "%s":\n' "$driver"
    printf '  %s\n' "${problems[@]}"
    sed 's/^/  /' "$output" | tail -n 20
  else
    echo "video driver \"$driver\": ended with status $status and named the reason"
  fi
}

check_no_window offscreen "offscreen"
check_no_window dummy "dummy"
exit "$failed"
