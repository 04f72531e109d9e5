#!/usr/bin/env bash
# `cmake --install` into a temporary prefix, which is then moved: the installed game finds its
# assets beside itself (nothing of the source tree goes with it), plays 60 frames headless and
# writes a screenshot; the desktop entry and the store listing pass their validators; every
# icon size is there; the executable alone, without its assets, says so and exits 2; neither
# the installed nor the built executable holds a path of the source or build tree.
#   installed_game.sh BUILD_DIR SOURCE_DIR BUILT_EXECUTABLE [sanitizer-batches|file-by-file]
set -euo pipefail
build="$1"
source="$(cd "$2" && pwd)"
built="$3"
# The screenshot draws through Mesa (see screenshot.sh).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
id=com.pimgames.springshot

fail() {
  echo "$1"
  for log in "$dir"/*.log; do echo "== $log"; cat "$log"; done
  exit 1
}

cmake --install "$build" --prefix "$dir/first" >"$dir/install.log" || fail "cmake --install failed"
mv "$dir/first" "$dir/moved"
prefix="$dir/moved"

for file in bin/springshot share/springshot/Resources/Configs/ResourceEx.json \
  "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$id.svg" share/doc/springshot/copyright \
  share/doc/springshot/changelog.gz share/man/man6/springshot.6.gz; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
[ ! -e "$prefix/bin/springshot-assets.txt" ] || fail "the build tree's assets pointer was installed"
# Each PNG is a square of the size its folder names (width and height from the PNG header).
for size in 16 22 24 32 48 64 128 256 512; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -s "$png" ] || fail "no ${size}x${size} icon"
  got="$(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}')"
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done

desktop-file-validate "$prefix/share/applications/$id.desktop" >"$dir/desktop.log" 2>&1 ||
  fail "desktop-file-validate failed"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" \
  >"$dir/appstream.log" 2>&1 || fail "appstreamcli validate failed"

env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/springshot" --headless --loopback-only --frames 60 \
  --data-dir "$dir/data" --cache-dir "$dir/cache" --saved-games-dir "$dir/saved" --player tester \
  --screenshot "$dir/menu.png" >"$dir/run.log" 2>&1 || fail "the installed game failed"
grep -qF "; assets $prefix/share/springshot" "$dir/run.log" ||
  fail "the installed game did not take the assets beside it"
grep -qF "Quit after 60 frames" "$dir/run.log" || fail "the installed game did not play 60 frames"
if grep -q '^\[error\]' "$dir/run.log"; then fail "errors in the installed game's log"; fi
[ "$(head -c 8 "$dir/menu.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] ||
  fail "menu.png is not a PNG"
[ "$(stat -c %s "$dir/menu.png")" -gt 2000 ] || fail "menu.png is too small to hold the menu"

# The executable alone, without the assets beside it, says so and plays nothing.
mkdir "$dir/alone"
cp "$prefix/bin/springshot" "$dir/alone/"
status=0
"$dir/alone/springshot" --headless --loopback-only --frames 5 --data-dir "$dir/data2" \
  --cache-dir "$dir/cache2" >"$dir/alone.log" 2>&1 || status=$?
[ "$status" = 2 ] || fail "exit $status without assets (expected 2)"
grep -qF "the game's assets are not beside the executable" "$dir/alone.log" ||
  fail "no clear message without assets"

# A sanitizer tree built in batches keeps each batched file's full path in the sanitizer's own
# records (the compiler's path maps do not reach them); the shipped executables, built file by
# file, are checked here and by tests/app/packages.sh.
if [ "${4:-}" = sanitizer-batches ]; then
  echo "paths not checked: a sanitizer tree built in batches names its files in full"
else
  for exe in "$prefix/bin/springshot" "$built"; do
    if strings -a "$exe" | grep -F -e "$source" -e "$(cd "$build" && pwd)" >"$dir/paths.log"; then
      fail "$exe holds paths of this machine's trees"
    fi
  done
fi
echo "the installed game runs from a moved prefix"
