#!/usr/bin/env bash
# --screenshot from the game executable: headless it draws off screen, with no display, and
# writes a PNG of the menu; when no picture can be drawn at all it says so once and exits 1
# without a file.
set -euo pipefail
exe="$1"
# Mesa unloads its software driver when the GL context ends, so the leak checker of a sanitizer
# build can no longer see the driver's own references and reports them from an unknown module.
# These runs draw through that driver; the game's code is leak-checked by every headless test.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
args=(--headless --loopback-only --frames 60 --data-dir "$dir/data" --cache-dir "$dir/cache"
  --saved-games-dir "$dir/saved" --player tester)

fail() {
  echo "$1"
  for log in "$dir"/*.log; do echo "== $log"; cat "$log"; done
  exit 1
}

env -u DISPLAY -u WAYLAND_DISPLAY "$exe" "${args[@]}" --screenshot "$dir/menu.png" \
  >"$dir/ok.log" 2>&1 || fail "the headless screenshot run failed"
[ "$(head -c 8 "$dir/menu.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "menu.png is not a PNG"
[ "$(stat -c %s "$dir/menu.png")" -gt 2000 ] || fail "menu.png is too small to hold the menu"

status=0
SDL_VIDEODRIVER=no-such-driver "$exe" "${args[@]}" --screenshot "$dir/none.png" \
  >"$dir/fail.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "exit code $status without any way to draw (expected 1)"
[ ! -e "$dir/none.png" ] || fail "a picture was written without any way to draw"
[ "$(grep -c "No picture can be drawn" "$dir/fail.log")" -eq 1 ] || fail "no single clear message"
echo "ok"
