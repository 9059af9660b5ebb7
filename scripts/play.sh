#!/usr/bin/env bash
# Builds the release binaries and plays the demo game in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target corvel
exec build/release/apps/corvel/corvel play games/demo "$@"
