#!/usr/bin/env bash
# How the game executable ends: refusals before anything is played (a second copy on the same
# data folder, folders it cannot use, scripts it cannot read), and SIGHUP and a closed pipe,
# which must not lose the save.
set -uo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'kill "${first:-}" 2>/dev/null; rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $1"
  for log in "$dir"/*.log; do [ -f "$log" ] && { echo "== $log"; cat "$log"; }; done
  exit 1
}
# expect CODE TEXT -- ARGS...: the run exits with CODE and says TEXT.
expect() {
  local code="$1" text="$2"
  shift 3
  "$exe" --headless --loopback-only --frames 5 --saved-games-dir "$dir/saved" --player "" "$@" >"$dir/out.log" 2>&1
  local got=$?
  [ "$got" = "$code" ] || fail "exit $got instead of $code for: $*"
  grep -qF -- "$text" "$dir/out.log" || fail "no \"$text\" for: $*"
}

# A second copy on a data folder in use.
"$exe" --headless --loopback-only --data-dir "$dir/data" --cache-dir "$dir/cache" --player "" \
  --saved-games-dir "$dir/saved" >"$dir/first.log" 2>&1 &
first=$!
for _ in $(seq 1 200); do grep -q "Frame loop started" "$dir/first.log" 2>/dev/null && break; sleep 0.05; done
grep -q "Frame loop started" "$dir/first.log" || fail "the first copy did not start"
expect 1 "the game is already running with this data folder" -- --data-dir "$dir/data" \
  --cache-dir "$dir/cache2"

# SIGHUP quits normally: the quit path runs and the profile is saved.
kill -HUP "$first"
wait "$first"
code=$?
first=
[ "$code" = 0 ] || fail "SIGHUP ended the game with $code"
grep -qF "(SIGHUP)" "$dir/first.log" || fail "SIGHUP did not take the quit path"
grep -qF "Shut down" "$dir/first.log" || fail "SIGHUP did not shut down"
# The lock went with the first copy.
expect 0 "Shut down" -- --data-dir "$dir/data" --cache-dir "$dir/cache"

# Folders that cannot be used.
touch "$dir/afile"
expect 2 "Data folder" -- --data-dir "$dir/afile" --cache-dir "$dir/cache"
expect 2 "Data folder" -- --data-dir "$dir/afile/below" --cache-dir "$dir/cache"
expect 2 "Cache folder" -- --data-dir "$dir/data" --cache-dir "$dir/afile"
expect 2 "Data folder" -- --data-dir /proc/springshot --cache-dir "$dir/cache"
expect 2 "--data-dir needs a folder" -- --data-dir "" --cache-dir "$dir/cache"

# Scripts that cannot be played.
printf 'wait 2\njump high\nquit\n' >"$dir/bad.txt"
expect 2 "not steps" -- --data-dir "$dir/data" --cache-dir "$dir/cache" --script "$dir/bad.txt"
expect 2 "is not a text file" -- --data-dir "$dir/data" --cache-dir "$dir/cache" --script "$exe"

# A closed pipe on the output never kills the game.
"$exe" --headless --loopback-only --frames 60 --data-dir "$dir/data" --cache-dir "$dir/cache" --player "" \
  --saved-games-dir "$dir/saved" 2>&1 | head -c 1 >/dev/null
code=${PIPESTATUS[0]}
[ "$code" = 0 ] || fail "a closed pipe ended the game with $code"
echo "exits are clear"
