#!/usr/bin/env bash
# Makes the game's packages with CPack in BUILD_DIR/packages (default build/release): a .deb
# that depends on run-time libraries only, and a .tar.gz that runs wherever it is unpacked
# (bin/springshot finds share/springshot beside it). Another configured tree of this source
# can be given, such as the test command's build.
#   scripts/package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
bash scripts/install-deps.sh
if [ "$build" = build/release ]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target springshot springshot_desktop_files
rm -rf "$build/packages"
cpack --config "$build/CPackConfig.cmake" -B "$build/packages" >"$build/cpack.log" ||
  { cat "$build/cpack.log"; exit 1; }
rm -rf "$build/packages/_CPack_Packages"
ls -1 "$build"/packages/*.deb "$build"/packages/*.tar.gz
