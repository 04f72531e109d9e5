#!/usr/bin/env bash
# A crash of the game executable (SIGSEGV, SIGABRT sent while it plays): the process ends by
# that signal, stderr says it crashed and where the call stack is, the log holds the call stack
# with the game's own frames, and the next start with that cache folder says the last run
# crashed (once: the start after it says nothing).
set -uo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'kill "${game:-}" 2>/dev/null; rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $1"
  for log in "$dir"/*.log "$dir"/cache/*.log; do [ -f "$log" ] && { echo "== $log"; cat "$log"; }; done
  exit 1
}
args=(--headless --loopback-only --data-dir "$dir/data" --cache-dir "$dir/cache"
  --saved-games-dir "$dir/saved" --player tester)

for signal in SEGV ABRT; do
  rm -rf "$dir/cache" "$dir"/*.log "$dir/err"
  mkfifo "$dir/err"
  "$exe" "${args[@]}" 2>"$dir/err" >/dev/null &
  game=$!
  exec 3<"$dir/err"
  # Read its stderr up to the frame loop (no timer: the read blocks until the line comes).
  while IFS= read -r line <&3; do
    echo "$line" >>"$dir/crash.log"
    [[ "$line" == *"Frame loop started"* ]] && break
  done
  kill "-$signal" "$game"
  cat <&3 >>"$dir/crash.log"
  exec 3<&-
  wait "$game"
  code=$?
  game=
  number="$(kill -l "$signal")"
  [ "$code" = $((128 + number)) ] || fail "SIG$signal ended the game with $code"
  grep -qF "springshot: crashed with SIG$signal; the call stack is in $dir/cache/springshot.log" \
    "$dir/crash.log" || fail "no crash notice on stderr for SIG$signal"
  grep -qF "Crashed with SIG$signal; the call stack:" "$dir/cache/springshot.log" ||
    fail "no crash line in the log for SIG$signal"
  # One backtrace_symbols line a frame ("binary(symbol+offset)[address]"), the game's among them.
  stack="$(sed -n '/Crashed with/,$p' "$dir/cache/springshot.log")"
  [ "$(grep -cE '\(.*\) ?\[0x[0-9a-f]+\]$' <<<"$stack")" -ge 3 ] ||
    fail "no call stack for SIG$signal"
  grep -qE '/springshot\(' <<<"$stack" || fail "no frame of the game in the call stack for SIG$signal"

  "$exe" "${args[@]}" --frames 1 >"$dir/next.log" 2>&1 || fail "the start after SIG$signal failed"
  grep -qF "The last run crashed (SIG$signal)" "$dir/next.log" ||
    fail "the next start did not say the last run crashed"
  "$exe" "${args[@]}" --frames 1 >"$dir/after.log" 2>&1 || fail "the second start after failed"
  if grep -qF "The last run crashed" "$dir/after.log"; then fail "the crash was reported twice"; fi
done
echo "crashes leave a call stack and a notice"
