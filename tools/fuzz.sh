#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang and libFuzzer (AddressSanitizer
# and UndefinedBehaviorSanitizer on, in their own build folder build-fuzz)
# and runs them, several at a time.
#
#   tools/fuzz.sh [seconds] [target ...]
#
# Each named target (default: all) runs for the given time (default 60 s),
# starting from its saved inputs in fuzz/corpus/<target>/; inputs it finds
# that reach new code go to build-fuzz/corpus/<target>/, a crashing input to
# build-fuzz/artifacts/<target>/. Fails when any target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$PWD"

SECONDS_EACH=60
if [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then
  SECONDS_EACH="$1"
  shift
fi

bash tools/deps.sh
cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DVELDRA_FUZZ=ON -DVELDRA_BUILD_TESTS=OFF -DVELDRA_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_targets

if [[ $# -gt 0 ]]; then
  TARGETS=("$@")
else
  TARGETS=()
  for source in fuzz/*_fuzz.cpp; do
    name="$(basename "$source" _fuzz.cpp)"
    TARGETS+=("$name")
  done
fi

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$ROOT/fuzz/ubsan.supp"
mkdir -p build-fuzz/logs

run_one() {
  local name="$1"
  local program="$ROOT/build-fuzz/fuzz/${name}_fuzz"
  local log="$ROOT/build-fuzz/logs/$name.log"
  if [[ ! -x "$program" ]]; then
    echo "fuzz: no target $name" >&2
    return 1
  fi
  mkdir -p "$ROOT/build-fuzz/corpus/$name" "$ROOT/build-fuzz/artifacts/$name" "$ROOT/fuzz/corpus/$name"
  # A scratch folder of its own: targets that write files do so in the
  # current directory's temporary space, never in the repository.
  local scratch
  scratch="$(mktemp -d)"
  if (cd "$scratch" && "$program" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$ROOT/build-fuzz/artifacts/$name/" -print_final_stats=1 \
        "$ROOT/build-fuzz/corpus/$name" "$ROOT/fuzz/corpus/$name") >"$log" 2>&1; then
    echo "fuzz: $name ok ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?') runs)"
    rm -rf "$scratch"
  else
    rm -rf "$scratch"
    echo "fuzz: $name FAILED; the end of $log:" >&2
    tail -n 40 "$log" >&2
    ls "$ROOT/build-fuzz/artifacts/$name" >&2 || true
    return 1
  fi
}
export -f run_one
export ROOT SECONDS_EACH

printf '%s\n' "${TARGETS[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {}
