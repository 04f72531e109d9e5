#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of short headless runs on one data folder, many
# times, and checks after each kill that the next start still finds every stored record: the
# profile's session count never goes back, the timer list never shrinks, and no record reads
# as damaged or unreadable.
#
#   scripts/kill_saves.sh [KILLS] [GAME]     (defaults: 300 kills, build/springshot)
#
# Prints "records lost: N of K kills" and exits non-zero when N is not 0.
set -uo pipefail
kills="${1:-300}"
exe="${2:-$(dirname "$0")/../build/springshot}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args=(--headless --loopback-only --frames 20 --data-dir "$dir/data" --cache-dir "$dir/cache"
  --saved-games-dir "$dir/saved" --player tester)

# The session count and timer count the start logged; empty when it did not get that far.
started() {
  sed -n 's/.*Profile: session \([0-9]*\),.*/\1/p' "$1" | head -1
}
timers() {
  sed -n 's/.*Online\.Timer: \([0-9]*\) timers.*/\1/p' "$1" | head -1
}

# A first whole run, so there is a record to lose.
"$exe" "${args[@]}" >"$dir/run.log" 2>&1 || { cat "$dir/run.log"; exit 1; }
sessions="$(started "$dir/run.log")"
timerCount=0
lost=0
for ((i = 1; i <= kills; i++)); do
  "$exe" "${args[@]}" >"$dir/killed.log" 2>&1 &
  pid=$!
  # Anywhere in the run: start-up, frames, or the saves at quit (a whole run takes ~50-100 ms).
  sleep "0.0$(printf '%02d' $((RANDOM % 100)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  "$exe" "${args[@]}" >"$dir/run.log" 2>&1
  now="$(started "$dir/run.log")"
  nowTimers="$(timers "$dir/run.log")"
  bad=""
  [ -n "$now" ] || bad="the next start did not reach the profile"
  [ -z "$bad" ] && [ "$now" -lt "$sessions" ] && bad="session count went back from $sessions to $now"
  [ -z "$bad" ] && [ "${nowTimers:-0}" -lt "$timerCount" ] && bad="timers went from $timerCount to $nowTimers"
  grep -qE "is damaged|cannot be read|is kept aside" "$dir/run.log" && bad="a record did not read back"
  if [ -n "$bad" ]; then
    lost=$((lost + 1))
    echo "kill $i: $bad"
    grep -E "Profile|Timer|Object file" "$dir/run.log" | head -5
  fi
  [ -n "$now" ] && sessions="$now"
  [ -n "$nowTimers" ] && timerCount="$nowTimers"
done
echo "records lost: $lost of $kills kills"
[ "$lost" = 0 ]
