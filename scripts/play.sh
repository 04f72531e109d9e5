#!/usr/bin/env bash
# Builds the game and plays it. Arguments go to the game (see build/springshot --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target springshot
# The game opens its window when a display is there; without one (or with --headless) it runs
# headless and its log says why.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (DISPLAY and WAYLAND_DISPLAY are unset): playing headless" >&2
fi
exec ./build/springshot "$@"
