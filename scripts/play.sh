#!/usr/bin/env bash
# Builds the release binaries and plays the demo game: in a window when there is a display,
# in the terminal otherwise. Arguments go to the game (--store, --seed, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build --preset release -j "$(nproc)" --target corvel-desktop
  exec build/release/apps/corvel-desktop/corvel-desktop games/demo "$@"
fi
cmake --build --preset release -j "$(nproc)" --target corvel
exec build/release/apps/corvel/corvel play games/demo "$@"
