#!/usr/bin/env bash
# Builds the game and plays it. Arguments go to the game (see build/springshot --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target springshot
exec ./build/springshot "$@"
