#!/usr/bin/env bash
# Two headless runs of the game on the same folders: the second one finds what the first one
# stored (preferences, the profile, the timers and the cloud save of the local game services).
set -euo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args=(--headless --loopback-only --frames 120 --data-dir "$dir/data" --cache-dir "$dir/cache"
  --saved-games-dir "$dir/saved" --player tester)

fail() {
  echo "$1"
  for log in "$dir"/run*.log; do echo "== $log"; cat "$log"; done
  exit 1
}
has() { grep -qF -- "$2" "$1" || fail "missing in $(basename "$1"): $2"; }

"$exe" "${args[@]}" >"$dir/run1.log" 2>&1 || fail "the first run failed"
"$exe" "${args[@]}" >"$dir/run2.log" 2>&1 || fail "the second run failed"

has "$dir/run1.log" "Run 1 with this data folder"
has "$dir/run1.log" "Profile: session 1, level 1"
has "$dir/run1.log" "Online.Timer: 0 timers"
has "$dir/run2.log" "Run 2 with this data folder"
has "$dir/run2.log" "Profile: session 2, level 1"
has "$dir/run2.log" "Online.Timer: 1 timers"
has "$dir/run2.log" "Profile.Loaded data from google"
has "$dir/run2.log" "Profile saved to play service!"

# The object files the log names are on disk, and so is the saved game.
for what in "Profile: session 2" "Online.Timer: 1 timers"; do
  file="$(grep -F -- "$what" "$dir/run2.log" | sed -n 's/.*(\([^()]*\.ludex\)).*/\1/p' | head -1)"
  [ -n "$file" ] || fail "no file named after: $what"
  [ -s "$dir/data/$file" ] || fail "missing object file $file"
done
[ -s "$dir/saved/tester/Profile.Data.savedgame" ] || fail "missing saved game"
echo "two runs share their folders"
