#!/usr/bin/env bash
# The game executable plays the popup tour script headless: every popup opens from its
# template, answers its buttons and the back key, and nothing logs an error.
set -euo pipefail
exe="$1"
script="$(dirname "$0")/popup_tour.script"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
log="$dir/run.log"
"$exe" --headless --loopback-only --data-dir "$dir/data" --cache-dir "$dir/cache" --saved-games-dir "$dir/saved" \
  --player tester --script "$script" >"$log" 2>&1 || { cat "$log"; echo "the run failed"; exit 1; }

fail() { cat "$log"; echo "$1"; exit 1; }
has() { grep -qF -- "$1" "$log" || fail "missing: $1"; }
for popup in Popup_Settings Popup_Lucky_Spin Popup_Challenge Popup_Challenge_Prelose Popup_Pause \
  Popup_Rateus "Popup_Reward daily" Popup_AgeRestriction; do
  has "opened $popup"
done
has "lucky spin stopped"
has "Open popup Popup_Reward"
has "Popup_Challenge_Prelose closed: give up"
has "Popup_Pause closed: resume"
has "Popup_Rateus closed"
has "Close popup Popup_AgeRestriction"
if grep -F "[error]" "$log"; then fail "an error was logged"; fi
echo "every popup opened and answered"
