#!/usr/bin/env bash
# Makes the pictures in docs/screenshots: the main menu (also in a landscape window), the loading
# and confirm popups, a watched race in each of the three themes, the first level's tap hint,
# every popup of the menu opened as the game opens it, the win and lose screens reached by
# playing (the lose screen after a won first level and a lost second one: about five minutes),
# and contact.png, all of them on one sheet (drawn by gnuplot). They are drawn off screen (no display needed: a hidden window on
# SDL's offscreen driver through Mesa), each run on fresh folders with a fixed seed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests  # gnuplot draws the contact sheet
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
shot main_menu_landscape --window 1920x1080 --frames 120

# Each popup over the main menu, set up as the game sets it up.
popup() {
  local name=$1
  shift
  printf 'wait-for Canvas/State_Main/Start 600\nwait 30\npopup %s\nwait 90\nquit\n' "$*" \
    >"$work/$name.script"
  shot "$name" --script "$work/$name.script"
}
popup chest Popup_Reward campaign
popup daily_reward Popup_Reward daily
popup challenge Popup_Challenge
popup challenge_prelose Popup_Challenge_Prelose
popup settings Popup_Settings
popup pause Popup_Pause
popup rate_us Popup_Rateus
popup age_restriction Popup_AgeRestriction
# The confirm popup as the game sets it up: the quit question after back on the main menu.
printf 'wait-for Canvas/State_Main/Start 600\nwait 60\nback\nwait-for Canvas/Popup_Confirm/Panel/Buttons/Ok 120\nwait 90\nquit\n' \
  >"$work/confirm.script"
shot confirm --script "$work/confirm.script"

# The first level's start: the count-in, then the hand that teaches the tap.
printf 'wait-for Canvas/State_Main/Start 600\nwait 30\ntap-path Canvas/State_Main/Start\nwait 260\nquit\n' \
  >"$work/playing.script"
shot playing_level1 --script "$work/playing.script"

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

# Every picture on one sheet, four to a row, named by file.
pictures=()
for file in "$out"/*.png; do
  [ "$(basename "$file")" = contact.png ] || pictures+=("$file")
done
columns=4
rows=$(((${#pictures[@]} + columns - 1) / columns))
{
  echo "set terminal pngcairo size $((columns * 300)),$((rows * 460 + 60)) font 'DejaVu Sans,12' noenhanced"
  echo "set output '$out/contact.png'"
  echo "unset border; unset tics; unset key; set size ratio -1"
  echo "set multiplot layout $rows,$columns title 'Springshot: every screen and popup' spacing 0.01,0.04"
  for file in "${pictures[@]}"; do
    echo "set title '$(basename "$file" .png)'"
    echo "plot '$file' binary filetype=png with rgbimage"
  done
  echo "unset multiplot"
} >"$work/contact.gp"
gnuplot "$work/contact.gp"
echo "$out/contact.png"
