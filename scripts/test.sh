#!/usr/bin/env bash
# Builds every test under AddressSanitizer and UndefinedBehaviorSanitizer and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset asan
cmake --build --preset asan
# The benchmarks and the game build in the optimised tree, so they are checked to compile too.
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset asan
