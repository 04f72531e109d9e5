#!/usr/bin/env bash
# The game executable's balancing report on three levels with one run each: it succeeds,
# reports each level once, finds every level finishable and writes the chart; a level range
# that is not one is refused with exit code 2 and no report.
set -euo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

fail() {
  echo "$1"
  cat "$dir/out.log" 2>/dev/null || true
  exit 1
}

"$exe" --balance --levels 2-4 --runs 1 --jobs 3 --out "$dir/report" >"$dir/out.log" 2>&1 ||
  fail "--balance failed"
for level in 2 3 4; do
  grep -q "^| $level |" "$dir/report/balance.md" || fail "level $level is not in the table"
  grep -q "balance: level $level done" "$dir/out.log" || fail "no progress line for level $level"
done
[ "$(grep -c '^| [0-9]* |' "$dir/report/balance.md")" = 3 ] || fail "the table has other rows"
grep -q "Levels a perfect player cannot finish: none." "$dir/report/balance.md" ||
  fail "a level is not finishable"
head -c 8 "$dir/report/balance.png" | od -An -c | grep -q "P   N   G" || fail "no PNG chart"

status=0
"$exe" --balance --levels 9-2 --out "$dir/refused" >"$dir/out.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "a reversed level range gave exit code $status"
[ ! -e "$dir/refused/balance.md" ] || fail "a refused range wrote a report"
echo "balance run: ok"
