#!/usr/bin/env bash
# The game starts without FFmpeg's libraries: the executable does not link them, and neither
# --version nor a headless run of the menu (no promotion video cached) loads them; they are
# opened when a video first plays.
#   startup_libraries.sh EXECUTABLE
set -euo pipefail
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }
video='lib(avformat|avcodec|avutil|swscale)\.so'
if readelf -d "$exe" | grep -E "NEEDED.*$video"; then fail "the executable links FFmpeg"; fi
LD_DEBUG=files "$exe" --version >/dev/null 2>"$dir/version.log"
grep -q "calling init" "$dir/version.log" || fail "LD_DEBUG gave nothing to read"
if grep -E "file=.*$video" "$dir/version.log"; then fail "--version loaded FFmpeg"; fi
LD_DEBUG=files "$exe" --headless --loopback-only --frames 120 --data-dir "$dir/data" \
  --cache-dir "$dir/cache" --saved-games-dir "$dir/saves" >/dev/null 2>"$dir/run.log"
grep -q "Quit after 120 frames" "$dir/run.log" || fail "the headless run did not finish"
if grep -E "file=.*$video" "$dir/run.log"; then fail "a menu without videos loaded FFmpeg"; fi
echo "no FFmpeg library loaded at start-up; $(ldd "$exe" | wc -l) shared libraries linked"
