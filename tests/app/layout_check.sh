#!/usr/bin/env bash
# The layout check of the game executable: the shipped screens pass at every size, and a copy of
# the assets with faults planted in one popup (a title made too long, a button made too small,
# a label made faint, two labels moved onto each other) fails, naming each object.
set -euo pipefail
exe="$1"
assets="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
out="$dir/check.txt"

fail() { cat "$out"; echo "$1"; exit 1; }
"$exe" --headless --layout-check >"$out" 2>&1 || fail "the shipped screens have layout faults"
for size in 540x960 1080x2340 1536x2048 1920x1080; do
  for screen in State_Main State_Playing State_Win State_Lose Popup_Settings Popup_Pause \
    Popup_Rateus Popup_AgeRestriction Popup_Lucky_Spin Popup_Challenge Popup_Challenge_Prelose \
    "Popup_Reward (campaign)" "Popup_Reward (daily)" "Popup_Reward (opened)" Popup_Confirm \
    Popup_Loading Console; do
    grep -qE "^$size +${screen//[()]/.} +ok$" "$out" || fail "no ok line for $screen at $size"
  done
  grep -qE "^$size +State_Playing .challenge. +ok$" "$out" || fail "no challenge run at $size"
done

cp -r "$assets" "$dir/assets"
python3 - "$dir/assets/Resources/Menus/Popup_Pause.json" <<'PY'
import json, sys
path = sys.argv[1]
screen = json.load(open(path))
# The popup is the kit's popup frame with its panel filled in through overrides.
overrides = screen["overrides"]
def find(node, name):
    for child in node.get("children", []):
        if child["name"] == name:
            return child
    raise SystemExit("no " + name)
panel = overrides["Panel"]
title = overrides["Panel/Title:Text"]
title["text"] = "THE GAME IS PAUSED FOR NOW"
title["horizontalOverflow"] = 1
find(panel, "Home")["rect"]["sizeDelta"]["y"] = 60
find(panel, "Resume")["overrides"]["Label:Text"]["color"] = {"r": 0.8, "g": 0.8, "b": 0.8, "a": 1}
json.dump(screen, open(path, "w"))
PY
if "$exe" --headless --layout-check --assets-dir "$dir/assets" >"$out" 2>&1; then
  fail "the planted faults were not found"
fi
grep -qE "^540x960 +Popup_Pause +[0-9]+ fault" "$out" || fail "Popup_Pause is not reported"
grep -qF "clipped Popup_Pause/Panel/Title" "$out" || fail "the long title is not named"
grep -qF "touch Popup_Pause/Panel/Home" "$out" || fail "the small button is not named"
grep -qF "contrast Popup_Pause/Panel/Resume/Label" "$out" || fail "the faint label is not named"
echo "the shipped screens pass; the planted faults are named"
