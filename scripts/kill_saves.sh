#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments of short headless runs on one data folder, many
# times, and checks after each kill that the next start still finds every stored record: the
# profile's session count never goes back, the timer list never shrinks, and no record reads
# as damaged, empty or unreadable.
#
# Then WIN_KILLS runs with nobody signed in (so the local file is the only copy) play a campaign
# level with a practised player (`autothrow on`); each is killed a moment after its win screen
# was shown (or after the run was lost), and the next start must be past every level whose win
# screen was shown. A player who reaches the campaign chest (level 4) starts over on new folders.
#
#   scripts/kill_saves.sh [KILLS] [GAME] [WIN_KILLS]   (defaults: 300, build/springshot, 100)
#
# Prints "records lost: N of K kills" and "won levels lost: N of W wins shown before a kill", and
# exits non-zero when either N is not 0 (or when no win at all was shown before a kill).
set -uo pipefail
kills="${1:-300}"
exe="${2:-$(dirname "$0")/../build/springshot}"
winKills="${3:-100}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args=(--headless --loopback-only --frames 20 --data-dir "$dir/data" --cache-dir "$dir/cache"
  --saved-games-dir "$dir/saved" --player tester)

# What the log of a start says when a stored record did not read back whole.
unread="is damaged|cannot be read|is kept aside|is empty \(0 bytes\)|last good copy"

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
  grep -qE "$unread" "$dir/run.log" && bad="a record did not read back"
  if [ -n "$bad" ]; then
    lost=$((lost + 1))
    echo "kill $i: $bad"
    grep -E "Profile|Timer|Object file" "$dir/run.log" | head -5
  fi
  [ -n "$now" ] && sessions="$now"
  [ -n "$nowTimers" ] && timerCount="$nowTimers"
done
echo "records lost: $lost of $kills kills"

# Runs that win levels with nobody signed in.
win="$dir/win"
cat >"$dir/win.script" <<'EOF'
wait-for Canvas/State_Main/Start 600
wait 60
tap-path Canvas/State_Main/Start
autothrow on
wait-for Canvas/State_Win/Panel/No 20000
autothrow off
wait 180
tap-path Canvas/State_Win/Panel/No
wait 100000
EOF
winArgs=(--headless --loopback-only --data-dir "$win/data" --cache-dir "$win/cache"
  --saved-games-dir "$win/saved" --player "")
shownTap="tap Canvas/State_Win/Panel/No"
# The level the start logged.
level() {
  sed -n 's/.*Profile: session [0-9]*, level \([0-9]*\),.*/\1/p' "$1" | head -1
}
# The last level whose win screen was shown (the script's tap on it logged); empty when none.
shownWin() {
  awk -v tap="$shownTap" '/Run won at level/ { won = $NF } index($0, tap) && won != "" { shown = won }
    END { print shown }' "$1"
}
wonLost=0
shown=0
winLevel=1
for ((i = 1; i <= winKills; i++)); do
  [ "$winLevel" -ge 4 ] && rm -rf "$win"
  "$exe" "${winArgs[@]}" --script "$dir/win.script" --seed "$((RANDOM % 40 + 1))" \
    >"$dir/killed.log" 2>&1 &
  pid=$!
  # Until the win screen has been shown or the run is lost (at most about 10 s), then a moment.
  for ((t = 0; t < 1000; t++)); do
    grep -qE "$shownTap|Run lost" "$dir/killed.log" && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
  done
  sleep "0.0$(printf '%02d' $((RANDOM % 50)))"
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  won="$(shownWin "$dir/killed.log")"
  "$exe" "${winArgs[@]}" --frames 20 >"$dir/run.log" 2>&1
  now="$(level "$dir/run.log")"
  bad=""
  [ -n "$now" ] || bad="the next start did not reach the profile"
  if [ -z "$bad" ] && [ -n "$won" ]; then
    shown=$((shown + 1))
    [ "$now" -gt "$won" ] || bad="level $won was won and its win screen shown, the next start is at level $now"
  fi
  grep -qE "$unread" "$dir/run.log" && bad="a record did not read back"
  if [ -n "$bad" ]; then
    wonLost=$((wonLost + 1))
    echo "win run $i: $bad"
    grep -E "Profile|Run won|Run lost|Object file" "$dir/killed.log" "$dir/run.log" | head -8
  fi
  winLevel="${now:-1}"
done
echo "won levels lost: $wonLost of $shown wins shown before a kill ($winKills runs)"
[ "$lost" = 0 ] && [ "$wonLost" = 0 ] || exit 1
if [ "$winKills" -ge 3 ] && [ "$shown" = 0 ]; then
  echo "no win screen was shown before a kill: the check of won levels did not run"
  exit 1
fi
