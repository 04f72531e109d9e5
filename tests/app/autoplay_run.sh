#!/usr/bin/env bash
# The game executable's --autoplay on fresh folders: a perfect player bot plays two runs
# through the screens (main menu, playing, win, main menu again), one line per run; the
# claimed wins move the stored profile on, so a second start plays on from level 3.
set -euo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args=(--headless --loopback-only --skill perfect --seed 3 --data-dir "$dir/data" --cache-dir "$dir/cache"
  --saved-games-dir "$dir/saved" --player tester)

fail() {
  echo "$1"
  for f in "$dir"/*.out "$dir"/*.log; do echo "== $f"; grep -v 'ProfileData:' "$f" || true; done
  exit 1
}

"$exe" --autoplay 2 "${args[@]}" >"$dir/first.out" 2>"$dir/first.log" || fail "the first autoplay failed"
grep -qE '^run 1: level 1: won in [0-9.]+ s, [0-9]+ throws, [0-9]+ dunks, no rival$' "$dir/first.out" ||
  fail "no won first run at level 1"
grep -qE '^run 2: level 2: won in [0-9.]+ s, [0-9]+ throws, [0-9]+ dunks, rival 2nd$' "$dir/first.out" ||
  fail "no won second run at level 2"
[ "$(grep -c '^run ' "$dir/first.out")" = 2 ] || fail "not one line per run"

# The screens in the order a player meets them.
from=1
for text in "Open state State_Main" "Main menu at level 1" "Open state State_Playing" \
  "Run won at level 1" "Open state State_Win" "Open state State_Main" "Main menu at level 2" \
  "Open state State_Playing" "Run won at level 2" "Open state State_Win" "Open state State_Main"; do
  at="$(tail -n +"$from" "$dir/first.log" | grep -nF -- "$text" | head -1 | cut -d: -f1 || true)"
  [ -n "$at" ] || fail "missing (in order): $text"
  from=$((from + at))
done
if grep -q '^\[error\]' "$dir/first.log"; then fail "errors in the log"; fi

"$exe" --autoplay 1 "${args[@]}" >"$dir/second.out" 2>"$dir/second.log" || fail "the second autoplay failed"
grep -qE '^run 1: level 3: ' "$dir/second.out" || fail "the second start did not play on at level 3"
echo "autoplay run: ok"
