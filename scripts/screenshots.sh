#!/usr/bin/env bash
# Makes the pictures in docs/screenshots: the main menu, the loading popup, a watched race in
# each of the three themes, the lucky wheel, and the win and lose screens reached by playing
# (the lose screen after a won first level and a lost second one: about five minutes). They are drawn off screen (no display needed: a hidden window on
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
shot lucky_spin --demo-screen Menus/Popup_Lucky_Spin --frames 90

# The first level won by a practised player, then the second lost by one who never throws.
cat >"$work/win.script" <<'EOF'
wait-for Canvas/State_Main/Start 600
wait 60
tap-path Canvas/State_Main/Start
autothrow on
wait-for Canvas/State_Win/Panel/No 20000
autothrow off
wait 200
EOF
{ cat "$work/win.script"; echo quit; } >"$work/win_quit.script"
{
  cat "$work/win.script"
  cat <<'EOF'
tap-path Canvas/State_Win/Panel/No
wait-for Canvas/State_Main/Start 1200
wait 60
tap-path Canvas/State_Main/Start
wait-for Canvas/State_Lose/Panel/Skip 60000
wait 200
quit
EOF
} >"$work/lose.script"
shot win --script "$work/win_quit.script"
shot lose --script "$work/lose.script"
