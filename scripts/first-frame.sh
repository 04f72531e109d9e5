#!/usr/bin/env bash
# How long the game takes from its start to its first frames drawn in a window, as the game
# logs them (counted from the kernel's start of the process, so the dynamic loader's work is in
# them): "First frame drawn after N ms" (the loading screen's backdrop) and "First frame of the
# scene drawn after N ms" (the level behind the main menu), and the wall time of `--version`. Runs the game RUNS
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
  "$exe" --loopback-only --frames 60 --data-dir "$work/run/data" --cache-dir "$work/run/cache" \
    --saved-games-dir "$work/run/saves" >"$work/run.log" 2>&1 || { cat "$work/run.log"; exit 1; }
  for what in first scene; do
    label="First frame drawn"
    [ "$what" = scene ] && label="First frame of the scene drawn"
    ms="$(sed -n "s/.*$label after \([0-9-]*\) ms.*/\1/p" "$work/run.log" | head -1)"
    [ -n "$ms" ] || { echo "no \"$label\" in the log:"; cat "$work/run.log"; exit 1; }
    echo "$ms" >>"$work/$what"
  done
done
echo "first frame drawn after (ms): $(tr '\n' ' ' <"$work/first") median $(median <"$work/first")"
echo "first frame of the menu's scene (ms): $(tr '\n' ' ' <"$work/scene") median $(median <"$work/scene")"
for i in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$exe" --version >/dev/null
  echo $((($(date +%s%N) - start) / 1000)) >>"$work/version"
done
echo "--version median: $(median <"$work/version") us"
