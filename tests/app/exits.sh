#!/usr/bin/env bash
# How the game executable ends: refusals before anything is played (a second copy on the same
# data folder, folders it cannot use, scripts it cannot read, a table of bad command lines), a
# script whose wait-for gives up, and the stop signals and a closed pipe, which must not lose
# the save; and every option the help lists is told in the README.
set -uo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'kill "${first:-}" 2>/dev/null; [ -z "${mounted:-}" ] || umount "$mounted"; rm -rf "$dir"' EXIT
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

# start_first [DATA]: a copy of the game in the background on the shared folders (or that data
# folder), once its frame loop runs; stop_first SIGNAL [CODE]: that signal ends it with a
# normal quit (the quit path runs and the profile is saved) and exit code 0 (or CODE).
start_first() {
  rm -f "$dir/first.log"
  "$exe" --headless --loopback-only --data-dir "${1:-$dir/data}" --cache-dir "$dir/cache" \
    --player "" --saved-games-dir "$dir/saved" >"$dir/first.log" 2>&1 &
  first=$!
  for _ in $(seq 1 200); do grep -q "Frame loop started" "$dir/first.log" 2>/dev/null && break; sleep 0.05; done
  grep -q "Frame loop started" "$dir/first.log" || fail "the first copy did not start"
}
stop_first() {
  kill -"$1" "$first"
  wait "$first"
  local code=$?
  first=
  [ "$code" = "${2:-0}" ] || fail "SIG$1 ended the game with $code"
  grep -qF "(SIG$1)" "$dir/first.log" || fail "SIG$1 did not take the quit path"
  grep -qF "Shut down" "$dir/first.log" || fail "SIG$1 did not shut down"
}

# A second copy on a data folder in use.
start_first
expect 1 "the game is already running with this data folder" -- --data-dir "$dir/data" \
  --cache-dir "$dir/cache2"
stop_first HUP
# The lock went with the first copy.
expect 0 "Shut down" -- --data-dir "$dir/data" --cache-dir "$dir/cache"

# Every other signal a tool or a player may send to end the game quits the same way.
for signal in QUIT USR1 USR2 ALRM; do
  start_first
  stop_first "$signal"
done

# A save cut off by a kill leaves its aside file; the next start removes it, and keeps the
# aside files of a process that still runs.
(exit 0) &
gone=$!
wait "$gone"
touch "$dir/data/Zm9v.ludex.$gone.tmp" "$dir/data/Zm9v.ludex.1.tmp"
expect 0 "Removed Zm9v.ludex.$gone.tmp, left by a save that was cut off" -- --data-dir "$dir/data" \
  --cache-dir "$dir/cache"
[ ! -e "$dir/data/Zm9v.ludex.$gone.tmp" ] || fail "a stale aside file was kept"
[ -e "$dir/data/Zm9v.ludex.1.tmp" ] || fail "the aside file of a running process was removed"
rm -f "$dir/data/Zm9v.ludex.1.tmp"

# A disk that fills during play: the game says so once (log and notice) and, after a normal
# quit, ends with exit code 3, naming what it could not save. It needs a small tmpfs, which
# only root can mount; without one this case is skipped.
mkdir -p "$dir/small"
if mount -t tmpfs -o size=1m tmpfs "$dir/small" 2>/dev/null; then
  mounted="$dir/small"
  start_first "$dir/small/data"
  dd if=/dev/zero of="$dir/small/filler" bs=4k >/dev/null 2>&1
  stop_first TERM 3
  grep -qF "Saving failed (" "$dir/first.log" || fail "a full disk was not told"
  [ "$(grep -c "Saving failed (" "$dir/first.log")" = 1 ] || fail "a full disk was told more than once"
  grep -qF "Not saved at quit: " "$dir/first.log" || fail "what was not saved is not named"
  umount "$mounted"
  mounted=
else
  echo "no tmpfs can be mounted here: the full disk case is skipped"
fi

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
printf 'wait 1\n\177ELF\0\1\2\n' >"$dir/binary.bin"
expect 2 "is not a text file" -- --data-dir "$dir/data" --cache-dir "$dir/cache" --script "$dir/binary.bin"
mkfifo "$dir/steps.fifo"
for _ in $(seq 1 101); do echo "wait 10000000"; done >"$dir/long.txt"
printf 'wait-for Canvas/Nowhere 3\nlog never here\n' >"$dir/waitfor.txt"

# Bad command lines: CODE, what the run says, the arguments (after the data and cache folders).
while IFS='|' read -r code text args; do
  [ -n "$code" ] || continue
  eval "set -- $args"
  expect "$code" "$text" -- --data-dir "$dir/data" --cache-dir "$dir/cache" "$@"
done <<EOF
2|--demo-run: "abc" is not a level|--demo-run abc
2|--demo-run: "99999999999" is not a level|--demo-run 99999999999
2|--demo-run: "3:-1" is not a level|--demo-run 3:-1
2|--demo-run: "3:" is not a level|--demo-run 3:
2|--demo-run: "-2" is not a level|--demo-run=-2
2|--demo-run: "" is not a level|--demo-run ""
2|--demo-run: " 3" is not a level|--demo-run " 3"
2|No theme 9 to watch level 3|--demo-run 3:9
2|No campaign level 100 to watch|--demo-run 100
2|the campaign has|--balance --levels 1-99999 --out "$dir/report"
2|--levels: "1-99999999999" is not a level range|--balance --levels 1-99999999999 --out "$dir/report"
2|--assets-dir|--assets-dir ""
2|--frames|--frames abc
2|is not a plain file|--script "$dir/steps.fifo"
2|is not a plain file|--script /dev/zero
2|the script would run past|--script "$dir/long.txt"
1|Canvas/Nowhere did not appear in 3 frames|--script "$dir/waitfor.txt"
EOF
[ ! -e "$dir/report" ] || fail "a refused level range wrote a report"
# expect gives a saved-games folder of its own, so this one goes alone.
"$exe" --headless --loopback-only --frames 5 --player "" --data-dir "$dir/data" \
  --cache-dir "$dir/cache" --saved-games-dir "" >"$dir/out.log" 2>&1
code=$?
[ "$code" = 2 ] || fail "exit $code instead of 2 for an empty --saved-games-dir"
grep -qF -- "--saved-games-dir needs a folder" "$dir/out.log" || fail "no reason for --saved-games-dir"
! grep -qF "never here" "$dir/out.log" || fail "the steps after a failed wait-for ran"

# A closed pipe on the output never kills the game.
"$exe" --headless --loopback-only --frames 60 --data-dir "$dir/data" --cache-dir "$dir/cache" --player "" \
  --saved-games-dir "$dir/saved" 2>&1 | head -c 1 >/dev/null
code=${PIPESTATUS[0]}
[ "$code" = 0 ] || fail "a closed pipe ended the game with $code"

# Every option the help lists is told in the README (its table of options or the text after it).
readme="$(dirname "$0")/../../README.md"
"$exe" --help >"$dir/help.log" 2>&1 || fail "--help did not exit with 0"
for option in $(grep -oE -- '--[a-z][a-z-]+' "$dir/help.log" | sort -u); do
  [ "$option" = --help ] || grep -qE -- "$option([^a-z-]|\$)" "$readme" || fail "the README does not tell $option"
done
echo "exits are clear"
