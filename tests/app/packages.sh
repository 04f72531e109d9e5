#!/usr/bin/env bash
# The packages of scripts/package.sh: the .deb depends on run-time libraries only, lintian
# finds no error in it, and unpacked into a temporary root (dpkg-deb -x) its game plays 60
# frames headless with a screenshot; the .tar.gz unpacked anywhere does the same. Neither
# executable holds a path of the source tree.
#   packages.sh PACKAGES_DIR SOURCE_DIR
set -euo pipefail
packages="$1"
source="$(cd "$2" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() {
  echo "FAIL: $1"
  for log in "$dir"/*.log; do echo "== $log"; cat "$log"; done
  exit 1
}
deb="$(ls "$packages"/*.deb)"
tgz="$(ls "$packages"/*.tar.gz)"

depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$depends" ] || fail "the .deb names no dependencies"
echo "$depends" >"$dir/depends.log"
if tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' |
  grep -E -e '-dev$' -e '^(gcc|g\+\+|clang|cpp|cmake|ninja-build|make|build-essential)(-[0-9.]+)?$'; then
  fail "the .deb depends on a build tool or a -dev package"
fi
grep -q 'libsdl2' "$dir/depends.log" || fail "the .deb does not depend on SDL's library"
# FFmpeg is opened when a video first plays, out of dpkg-shlibdeps' sight: named by hand.
for lib in libavformat libavcodec libswscale libavutil; do
  grep -qE "(^|, )$lib[0-9]+" "$dir/depends.log" || fail "the .deb does not depend on $lib"
done
lintian --fail-on error --tag-display-limit 0 "$deb" >"$dir/lintian.log" 2>&1 ||
  fail "lintian reports errors"

# play EXECUTABLE ASSETS NAME: 60 headless frames with a screenshot, the assets beside it.
play() {
  local exe="$1" assets="$2" name="$3"
  env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --headless --loopback-only --frames 60 \
    --data-dir "$dir/$name-data" --cache-dir "$dir/$name-cache" --saved-games-dir "$dir/saved" \
    --player tester --screenshot "$dir/$name.png" >"$dir/$name.log" 2>&1 ||
    fail "the game of the $name failed"
  grep -qF "; assets $assets" "$dir/$name.log" || fail "the $name's game took other assets"
  grep -qF "Quit after 60 frames" "$dir/$name.log" || fail "the $name's game did not play"
  [ "$(stat -c %s "$dir/$name.png")" -gt 2000 ] || fail "no screenshot from the $name's game"
  if strings -a "$exe" | grep -qF "$source"; then fail "the $name's executable holds $source"; fi
}

dpkg-deb -x "$deb" "$dir/root"
play "$dir/root/usr/bin/springshot" "$dir/root/usr/share/springshot" deb
mkdir "$dir/anywhere"
tar -xzf "$tgz" -C "$dir/anywhere"
top="$(ls "$dir/anywhere")"
play "$dir/anywhere/$top/bin/springshot" "$dir/anywhere/$top/share/springshot" tgz
echo "the .deb and the .tar.gz run their game ($(basename "$deb"), $(basename "$tgz"))"
