#!/usr/bin/env bash
# Runs the libFuzzer targets of the clang build, each for a while, from its seed corpus in
# fuzz/corpus/<target>; the inputs it adds go to build/clang/fuzz-corpus/<target>, so a later run
# goes on from them. A crash, a failed check or a hang stops with the input written to
# build/clang/fuzz-artifacts/: copy it to fuzz/regressions/<target>/ once the fault is understood.
# As many targets run at once as there are cores, no more: each needs a core of its own to keep
# its rate of executions. A neighbour still costs a target about a tenth of its rate (memory and
# cache), which the stored records' target, at little above 1,000 a second, has not to spare:
# it runs alone.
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

# Allocation stacks kept 8 frames deep: recording the default 30 at every allocation costs the
# stored-records target about a tenth of its rate; a fault's own stack stays whole.
export ASAN_OPTIONS=detect_leaks=1:malloc_context_size=8 UBSAN_OPTIONS=print_stacktrace=1
# One target's run; its findings and its figures go to its log.
fuzz_one() {
  local target=$1 corpus=$build/fuzz-corpus/$1 artifacts=$build/fuzz-artifacts/$1
  mkdir -p "$corpus" "$artifacts"
  # One input may take up to a minute (a long script), none longer.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$target" >"$artifacts/log" 2>&1
}
# Waits for one running target to end and reports it; a failed one stops the run once the
# others have ended.
declare -A running=()  # pid -> target
reap_one() {
  local status=0 pid target
  wait -n -p pid "${!running[@]}" || status=$?
  target=${running[$pid]}
  unset "running[$pid]"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$build/fuzz-artifacts/$target/log"
    echo "fuzz: $target failed; the input is in $build/fuzz-artifacts/$target/" >&2
    wait
    exit 1
  fi
  grep -E '^stat::number_of_executed_units|^stat::average_exec_per_sec' \
    "$build/fuzz-artifacts/$target/log" | sed "s/^/fuzz: $target /"
}

alone=(stored)
for target in "${targets[@]}"; do
  slots=$(nproc)
  if [[ " ${alone[*]} " == *" $target "* ]]; then slots=1; fi
  while [ ${#running[@]} -ge "$slots" ]; do reap_one; done
  echo "fuzz: $target for ${seconds} s"
  fuzz_one "$target" &
  running[$!]=$target
  if [ "$slots" -eq 1 ]; then reap_one; fi
done
while [ ${#running[@]} -gt 0 ]; do reap_one; done
