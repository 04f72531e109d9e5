#!/usr/bin/env bash
# Installs the Debian packages that are missing: with no argument those that building and
# running the game need (scripts/play.sh, scripts/package.sh); with --tests also the test
# tools (scripts/test.sh).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  nlohmann-json3-dev libssl-dev libsqlite3-dev libcurl4-openssl-dev libbullet-dev libglm-dev
  libfmt-dev libfreetype-dev libfontconfig-dev fonts-comfortaa fonts-dejavu-core libopenal-dev
  libsndfile1-dev libsdl2-dev libepoxy-dev libstb-dev libavformat-dev libavcodec-dev
  libswscale-dev libavutil-dev libcli11-dev libnotify-dev librsvg2-bin
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2
)
if [ "${1:-}" = --tests ]; then
  packages+=(
    # unit tests and benchmarks, the fuzzing compiler
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev clang python3
    # the window under a virtual display, a private session bus for desktop notifications
    xvfb xauth mesa-utils dbus-daemon
    # the desktop files' validators and the package checker
    desktop-file-utils appstream lintian binutils
    # the balancing report's charts
    gnuplot-nox
    # the browser build's test: Debian's chromium, driven by playwright-core from npm
    chromium nodejs
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "Missing packages and neither root nor sudo: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
