#!/usr/bin/env bash
# Builds the browser build into build/web (index.html, springshot.js, springshot.wasm and the
# packed assets springshot.data) from Debian's packages alone:
#   1. installs what is missing: the desktop build's packages (scripts/install-deps.sh, whose
#      -dev packages name the library versions), emscripten, Node.js, Tcl and dpkg-dev
#   2. builds Bullet, SQLite, FreeType, OpenSSL, libogg, libvorbis and libsndfile for
#      WebAssembly from Debian's source packages of those versions (scripts/web-deps.sh), into
#      a cache folder outside the clone that the next run reuses
#   3. makes the icon atlas with the desktop tree's own tool (build/web-host)
#   4. configures and builds the "web" preset through emcmake
# Serve it with `python3 -m http.server -d build/web 8080 --bind 127.0.0.1` and open
# http://127.0.0.1:8080/.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${SPRINGSHOT_WEB_JOBS:-3}"

bash scripts/install-deps.sh
web_packages=(emscripten nodejs tcl dpkg-dev)
missing=()
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten runs its JavaScript optimiser under the installed Node.js, which does not
# look in the folder where Debian keeps its Node modules (acorn among them).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

SPRINGSHOT_WEB_PREFIX="$(SPRINGSHOT_WEB_JOBS="$jobs" bash scripts/web-deps.sh | tail -1)"
export SPRINGSHOT_WEB_PREFIX

# The icon atlas, rasterised and packed by the desktop tree's tool (a small part of it).
cmake -S . -B build/web-host -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPRINGSHOT_TESTS=OFF \
  -DSPRINGSHOT_BENCH=OFF >/dev/null
cmake --build build/web-host --target icon_atlas -- -j "$jobs"

emcmake cmake --preset web -DSPRINGSHOT_WEB_PREFIX="$SPRINGSHOT_WEB_PREFIX" \
  -DSPRINGSHOT_WEB_ICONS="$PWD/build/web-host/icons" >/dev/null
cmake --build --preset web -- -j "$jobs"
echo "The page is in build/web: python3 -m http.server -d build/web 8080 --bind 127.0.0.1"
