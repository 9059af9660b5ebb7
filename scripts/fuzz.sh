#!/usr/bin/env bash
# Runs the libFuzzer targets of the clang build, each for a while, from its seed corpus in
# fuzz/corpus/<target>; the inputs it adds go to build/clang/fuzz-corpus/<target>, so a later run
# goes on from them. A crash, a failed check or a hang stops with the input written to
# build/clang/fuzz-artifacts/: copy it to fuzz/regressions/<target>/ once the fault is understood.
# Usage: scripts/fuzz.sh [--time SECONDS] [TARGET...]   (20 s each, every target by default)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=20
if [ "${1:-}" = "--time" ]; then
  seconds=$2
  shift 2
fi
build=build/clang
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do targets+=("${exe##*/fuzz_}"); done
fi

export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
for target in "${targets[@]}"; do
  corpus=$build/fuzz-corpus/$target
  artifacts=$build/fuzz-artifacts/$target
  mkdir -p "$corpus" "$artifacts"
  echo "fuzz: $target for ${seconds} s"
  # One input may take up to a minute (a long script), none longer.
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$target" >"$artifacts/log" 2>&1; then
    tail -n 60 "$artifacts/log"
    echo "fuzz: $target failed; the input is in $artifacts/" >&2
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' "$artifacts/log" |
    sed "s/^/fuzz: $target /"
done
