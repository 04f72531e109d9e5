#!/usr/bin/env bash
# Instructions a race frame takes on tracks of 3 and 30 segments, counted by callgrind over the
# same number of timed frames in each. Unlike the benchmarks' clock, the count does not move
# with what else runs on the machine, so it shows whether a frame grows with the track.
#   scripts/bench-instructions.sh [build dir] [frames]   (BENCH=path runs another bench binary)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
frames=${2:-3000}
bench=${BENCH:-"$build/bench/springshot_bench"}
if ! command -v valgrind >/dev/null; then
  echo "valgrind is needed: sudo apt-get install valgrind" >&2
  exit 1
fi
[[ -x $bench ]] || cmake --build --preset default --target springshot_bench
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for segments in 3 30; do
  SPRINGSHOT_BENCH_FRAMES=$frames valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/cg-$segments" "$bench" \
    --benchmark_filter="BM_RaceFrameOnTrack/$segments/" >"$out/log-$segments" 2>&1 &
done
wait
count() { sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$out/log-$1"; }
three=$(count 3)
thirty=$(count 30)
if [[ -z $three || -z $thirty || $three -eq 0 ]]; then
  echo "callgrind counted nothing; its logs:" >&2
  cat "$out/log-3" "$out/log-30" >&2
  exit 1
fi
awk -v a="$three" -v b="$thirty" -v f="$frames" 'BEGIN {
  printf "instructions a race frame: 3 segments %.0f, 30 segments %.0f\n", a / f, b / f
  printf "30 against 3 segments: %.3f\n", b / a
}'
