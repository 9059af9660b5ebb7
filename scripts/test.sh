#!/usr/bin/env bash
# Checks the formatting, then builds and runs the tests. By default, as CI does: the clang build
# with the address and undefined behaviour sanitizers runs every test, the release apps are
# built, then each fuzz target runs for 20 s.
# --all: the debug build and the gcc sanitizer build as well, before it.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=(clang)
case "${1:-}" in
  "") ;;
  --all) presets=(debug asan clang) ;;
  *)
    echo "usage: scripts/test.sh [--all]" >&2
    exit 2
    ;;
esac

scripts/setup.sh
jobs=$(nproc)
# Each phase's time, for the reader of a CI log.
phase_start=$SECONDS
phase_done() {
  echo "test: $1 took $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}
# Every tracked C++ file as .clang-format has it; a second's work, before minutes of building.
command -v clang-format-14 >/dev/null || { echo "test: clang-format-14 not found" >&2; exit 1; }
unformatted=$(git ls-files -z '*.cpp' '*.hpp' |
  { xargs -0 -P "$jobs" -n 64 clang-format-14 --dry-run --Werror 2>&1 || true; } |
  sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
if [ -n "$unformatted" ]; then
  echo "test: not formatted (run clang-format-14 -i on them):" >&2
  echo "$unformatted" >&2
  exit 1
fi
# The build sees one module's headers only through the layers it declares; an include relative
# to the including file ("../cards/X.hpp") would step around that.
if git grep -n -E '#include "[^"]*\.\./' -- src; then
  echo "test: src includes by relative path; spell them corvel/<module>/X.hpp" >&2
  exit 1
fi
phase_done "format and include checks"
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  phase_done "$preset build"
  ctest --preset "$preset" -j "$jobs"
  phase_done "$preset tests"
done
# The optimised apps that scripts/play.sh plays: GCC warns at -O3 where it does not at -O0. Like
# the clang build, it compiles the libraries and apps in batches of sources.
cmake --preset release-unity >/dev/null
cmake --build --preset release-unity -j "$jobs" --target corvel corvel-desktop
phase_done "release-unity build"
scripts/fuzz.sh
phase_done "fuzzing"
