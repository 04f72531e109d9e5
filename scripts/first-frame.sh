#!/usr/bin/env bash
# How long the game takes from its start to the first frame drawn in a window, as the game
# logs it ("First frame drawn after N ms", counted from the kernel's start of the process, so
# the dynamic loader's work is in it), and the wall time of `--version`. Runs the game RUNS
# times (default 10) on fresh folders, in a window on $DISPLAY or, without one, on an Xvfb of its
# own; prints every figure and the median.
#   scripts/first-frame.sh [EXECUTABLE] [RUNS]
set -euo pipefail
exe="${1:-build/springshot}"
runs="${2:-10}"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$work/display")"
fi
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
for i in $(seq 1 "$runs"); do
  rm -rf "$work/run"
  "$exe" --loopback-only --frames 20 --data-dir "$work/run/data" --cache-dir "$work/run/cache" \
    --saved-games-dir "$work/run/saves" >"$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
  ms="$(sed -n 's/.*First frame drawn after \([0-9-]*\) ms.*/\1/p' "$work/run.log" | head -1)"
  [ -n "$ms" ] || { echo "no first frame in the log:"; cat "$work/run.log"; exit 1; }
  echo "$ms" >>"$work/first"
done
echo "first frame drawn after (ms): $(tr '\n' ' ' <"$work/first")"
echo "median: $(median <"$work/first") ms"
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$exe" --version >/dev/null
  echo $((($(date +%s%N) - start) / 1000)) >>"$work/version"
done
echo "--version median: $(median <"$work/version") us"
