#!/usr/bin/env bash
# Makes the pictures in docs/screenshots: the main menu, the loading popup and a watched race
# in each of the three themes. They are drawn off screen (no display needed: a hidden window on
# SDL's offscreen driver through Mesa), each run on fresh folders with a fixed seed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target springshot
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

shot() {
  local name=$1
  shift
  rm -rf "$work/run"
  ./build/springshot --headless --loopback-only --seed 7 --data-dir "$work/run/data" --cache-dir "$work/run/cache" \
    --saved-games-dir "$work/run/saves" --screenshot "$out/$name.png" "$@" >"$work/$name.log" 2>&1 ||
    { cat "$work/$name.log" >&2; echo "screenshot $name failed" >&2; exit 1; }
  echo "$out/$name.png"
}

shot loading --demo-screen Menus/Popup_Loading --frames 60
shot main_menu --frames 120
shot run_meadow --demo-run 2:0 --frames 420
shot run_desert --demo-run 2:1 --frames 420
shot run_frost --demo-run 2:2 --frames 420
