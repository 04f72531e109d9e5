#!/usr/bin/env bash
# Plays one scripted flow of the game headless on fresh folders and checks its log.
# Directives in the flow file (lines starting with "#!"):
#   #! seed N              random seed (default 7)
#   #! ad-network JSON     the test ad network's settings for this run
#   #! forced-update       run on a copy of the assets whose configuration demands an update
#   #! expect TEXT         the log holds TEXT, after the text of the expect before it
#   #! absent TEXT         the log never holds TEXT
#   #! count N TEXT        the log holds TEXT exactly N times
#   #! same-clock A B      the game time logged by "log-clock A" equals that of "log-clock B"
#   #! later-clock A B     the game time of B is later than that of A
set -euo pipefail
exe="$1"
flow="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
log="$dir/run.log"

fail() {
  echo "FAIL $(basename "$flow"): $1"
  echo "== log"
  grep -v 'ProfileData:' "$log" || true
  exit 1
}

seed=7
extra=()
mkdir -p "$dir/data"
while IFS= read -r line; do
  case "$line" in
    "#! seed "*) seed="${line#\#! seed }" ;;
    "#! ad-network "*) printf '%s\n' "${line#\#! ad-network }" >"$dir/data/test-ad-network.json" ;;
    "#! forced-update")
      assets="$(cd "$(dirname "$exe")" && sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' CMakeCache.txt)/assets"
      cp -r "$assets" "$dir/assets"
      sed -i 's/"mode": 0/"mode": 2/' "$dir/assets/Resources/Configs/PimConfig.json"
      grep -q '"mode": 2' "$dir/assets/Resources/Configs/PimConfig.json" || fail "could not set the update mode"
      extra+=(--assets-dir "$dir/assets")
      ;;
  esac
done <"$flow"

"$exe" --headless --loopback-only --script "$flow" --seed "$seed" --data-dir "$dir/data" --cache-dir "$dir/cache" \
  --saved-games-dir "$dir/saved" --player tester "${extra[@]}" >"$log" 2>&1 ||
  fail "the game exited with status $?"

grep -qE 'Script .* finished after|quit requested' "$log" || fail "the script did not run to its end"
if grep -q '^\[error\]' "$log"; then fail "errors in the log: $(grep '^\[error\]' "$log" | head -3)"; fi

clock() { sed -n "s/.*Clock $1: game time \([0-9.]*\) s.*/\1/p" "$log" | head -1 || true; }
from=1
while IFS= read -r line; do
  case "$line" in
    "#! expect "*)
      text="${line#\#! expect }"
      at="$(tail -n +"$from" "$log" | grep -nF -- "$text" | head -1 | cut -d: -f1 || true)"
      [ -n "$at" ] || fail "missing (in order): $text"
      from=$((from + at))
      ;;
    "#! absent "*)
      text="${line#\#! absent }"
      if grep -qF -- "$text" "$log"; then fail "present: $text"; fi
      ;;
    "#! count "*)
      read -r _ _ n text <<<"$line"
      got="$(grep -cF -- "$text" "$log" || true)"
      [ "$got" = "$n" ] || fail "$text: $got times, not $n"
      ;;
    "#! same-clock "* | "#! later-clock "*)
      read -r _ kind a b <<<"$line"
      ta="$(clock "$a")"
      tb="$(clock "$b")"
      [ -n "$ta" ] && [ -n "$tb" ] || fail "no clock $a or $b in the log"
      if [ "$kind" = same-clock ]; then
        [ "$ta" = "$tb" ] || fail "game time moved from $ta to $tb between $a and $b"
      else
        awk -v x="$ta" -v y="$tb" 'BEGIN { exit !(y > x) }' || fail "game time did not move on from $a ($ta) to $b ($tb)"
      fi
      ;;
  esac
done <"$flow"
echo "ok $(basename "$flow")"
