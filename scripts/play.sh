#!/usr/bin/env bash
# Builds the game and plays it. Arguments go to the game (see build/release/springshot --help).
# Installs only what building and running the game needs; the tests' tools come with
# scripts/test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target springshot
# The game opens its window when a display is there; without one (or with --headless) it runs
# headless and its log says why.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): playing headless" >&2
fi
exec ./build/release/springshot "$@"
