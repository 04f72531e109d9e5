#!/usr/bin/env bash
# Builds the libraries the game takes from Debian's -dev packages on the desktop for WebAssembly,
# from Debian's own source packages of the same versions, into a cache folder outside the clone:
#   ${SPRINGSHOT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/springshot-web}/<key>/prefix
# The key is made of emscripten's version, each source package's version and the recipe number, so a
# second run with the same versions reuses the build and a changed one builds afresh. Each
# library has its own stamp, so a run that was cut off goes on where it stopped.
# Prints the prefix on its last line (scripts/web.sh reads it).
#
# Built: Bullet (the same settings as Debian's desktop package: single precision, the libraries
# the game links), SQLite, FreeType (no PNG, zlib, bzip2, HarfBuzz or Brotli), OpenSSL's libcrypto,
# libogg, libvorbis, FLAC, Opus and libsndfile (which links all four, as Debian's does); the header-only libraries (JSON, glm,
# fmt, CLI11, stb) and the interface fonts are copied from their Debian packages.
set -euo pipefail
shopt -s inherit_errexit

jobs="${SPRINGSHOT_WEB_JOBS:-3}"
cache="${SPRINGSHOT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/springshot-web}"
# Raised whenever a library below is built differently, so that caches of the old recipe are
# not reused.
recipe=1

# The desktop's -dev package of each library, and so the source package and version to build.
declare -A dev_of=(
  [bullet]=libbullet-dev [sqlite3]=libsqlite3-dev [freetype]=libfreetype-dev
  [openssl]=libssl-dev [libogg]=libogg-dev [libvorbis]=libvorbis-dev
  [flac]=libflac-dev [opus]=libopus-dev [libsndfile]=libsndfile1-dev
)
order=(bullet sqlite3 freetype openssl libogg libvorbis flac opus libsndfile)

log() { echo "web-deps: $*" >&2; }

# apt-get source needs a deb-src entry for the suites apt already uses; one is added beside the
# existing entries when there is none.
ensure_deb_src() {
  if grep -rqs '^\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  log "adding deb-src entries for apt's suites"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo[@]}" tee /etc/apt/sources.list.d/springshot-deb-src.sources >/dev/null
  fi
  if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list; then
    grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      "${sudo[@]}" tee /etc/apt/sources.list.d/springshot-deb-src.list >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
}

ensure_deb_src
declare -A version_of=()
key_text="emcc $(emcc --version | sed -n 1p) recipe $recipe"
for src in "${order[@]}"; do
  version="$(dpkg-query -W -f='${source:Version}' "${dev_of[$src]}" 2>/dev/null || true)"
  if [ -z "$version" ]; then
    echo "web-deps: ${dev_of[$src]} is not installed (scripts/install-deps.sh brings it)" >&2
    exit 1
  fi
  # A security update can retire the installed version's source from the archive: then the
  # newest source apt offers is built, and said.
  offered="$(apt-cache showsrc "$src" 2>/dev/null | sed -n 's/^Version: //p' | sort -V)"
  if ! grep -qxF "$version" <<<"$offered"; then
    newest="$(tail -1 <<<"$offered")"
    if [ -z "$newest" ]; then
      log "apt offers no source package $src"
      exit 1
    fi
    log "the source of $src $version is no longer offered; building $newest"
    version="$newest"
  fi
  version_of[$src]="$version"
  key_text+=" $src=$version"
done
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
root="$cache/$key"
prefix="$root/prefix"
mkdir -p "$prefix/include" "$prefix/lib" "$root/src" "$root/build"
printf '%s\n' "$key_text" >"$root/versions.txt"

# Unpacks the source package into $root/src/<name> (once) and prints that folder.
fetch() {
  local src="$1" dir="$root/src/$1"
  if [ ! -f "$dir/.unpacked" ]; then
    ensure_deb_src
    rm -rf "$dir" "$root/src/$src.tmp"
    mkdir -p "$root/src/$src.tmp"
    log "fetching the source of $src ${version_of[$src]}"
    (cd "$root/src/$src.tmp" && apt-get source -qq "$src=${version_of[$src]}" >&2) || exit 1
    local unpacked
    unpacked="$(find "$root/src/$src.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)"
    [ -n "$unpacked" ] || { log "no source tree unpacked for $src"; exit 1; }
    mv "$unpacked" "$dir"
    rm -rf "$root/src/$src.tmp"
    touch "$dir/.unpacked"
  fi
  echo "$dir"
}


done_stamp() { [ -f "$prefix/.built-$1" ]; }
# A built library keeps only what it installed: its source and build folders go.
mark_done() {
  touch "$prefix/.built-$1"
  rm -rf "${root:?}/src/$1" "${root:?}/build/$1"
}

emcmake_build() {
  local name="$1" source="$2"
  shift 2
  local build="$root/build/$name"
  rm -rf "$build"
  # Not through emcmake: its Node.js flag is one the installed Node.js refuses, and that Node.js
  # must not use its own fetch to load the test programs of a configure step.
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$(command -v node);--no-experimental-fetch" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$build" -j "$jobs" >&2
  cmake --install "$build" >&2
}

if ! done_stamp bullet; then
  dir="$(fetch bullet)"
  # Debian's desktop package: single precision (no BT_USE_DOUBLE_PRECISION in bullet.pc).
  emcmake_build bullet "$dir" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF \
    -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_OPENVR=OFF
  mark_done bullet
fi

if ! done_stamp sqlite3; then
  dir="$(fetch sqlite3)"
  build="$root/build/sqlite3"
  rm -rf "$build" && mkdir -p "$build"
  # The amalgamation (one C file) is made from the source tree by its own Tcl script.
  (cd "$build" && "$dir/configure" --disable-tcl --disable-readline >&2 && make sqlite3.c >&2)
  emcc -O2 -c "$build/sqlite3.c" -o "$build/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  cp "$build/sqlite3.h" "$dir/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
    cp "$build/sqlite3.h" "$prefix/include/"
  mark_done sqlite3
fi

if ! done_stamp freetype; then
  dir="$(fetch freetype)"
  emcmake_build freetype "$dir" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  mark_done freetype
fi

if ! done_stamp openssl; then
  dir="$(fetch openssl)"
  build="$root/build/openssl"
  rm -rf "$build" && cp -a "$dir" "$build"
  # libcrypto alone: no assembler, threads, sockets or loadable modules in a page.
  (cd "$build" && CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm \
    no-threads no-shared no-dso no-engine no-sock no-tests no-ui-console no-afalgeng \
    no-async no-secure-memory no-stdio --prefix="$prefix" >&2 &&
    make -j "$jobs" build_generated >&2 && make -j "$jobs" libcrypto.a >&2)
  cp "$build/libcrypto.a" "$prefix/lib/"
  mkdir -p "$prefix/include/openssl"
  cp "$build"/include/openssl/*.h "$prefix/include/openssl/"
  mark_done openssl
fi

if ! done_stamp libogg; then
  dir="$(fetch libogg)"
  emcmake_build libogg "$dir" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF
  mark_done libogg
fi

if ! done_stamp libvorbis; then
  dir="$(fetch libvorbis)"
  emcmake_build libvorbis "$dir" -DOGG_ROOT="$prefix" -DOGG_INCLUDE_DIR="$prefix/include" \
    -DOGG_LIBRARY="$prefix/lib/libogg.a" -DCMAKE_FIND_ROOT_PATH="$prefix"
  mark_done libvorbis
fi

if ! done_stamp flac; then
  dir="$(fetch flac)"
  emcmake_build flac "$dir" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON \
    -DWITH_STACK_PROTECTOR=OFF \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix"
  mark_done flac
fi

if ! done_stamp opus; then
  dir="$(fetch opus)"
  # The release's CMake files include one that its tarball lacks (it only picks the default
  # build type, which is given here anyway).
  [ -f "$dir/opus_buildtype.cmake" ] || : >"$dir/opus_buildtype.cmake"
  emcmake_build opus "$dir" -DOPUS_BUILD_PROGRAMS=OFF -DOPUS_BUILD_TESTING=OFF \
    -DOPUS_STACK_PROTECTOR=OFF -DOPUS_FORTIFY_SOURCE=OFF \
    -DOPUS_INSTALL_PKG_CONFIG_MODULE=ON -DOPUS_INSTALL_CMAKE_CONFIG_MODULE=ON
  mark_done opus
fi

if ! done_stamp libsndfile; then
  dir="$(fetch libsndfile)"
  emcmake_build libsndfile "$dir" -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF \
    -DENABLE_CPACK=OFF -DENABLE_EXTERNAL_LIBS=ON -DENABLE_MPEG=OFF -DBUILD_REGTEST=OFF \
    -DINSTALL_MANPAGES=OFF -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_ALSA=ON -DCMAKE_DISABLE_FIND_PACKAGE_mp3lame=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_mpg123=ON
  mark_done libsndfile
fi

if ! done_stamp headers; then
  # Header-only libraries and the fonts, from the desktop build's Debian packages.
  for folder in nlohmann glm fmt CLI stb; do
    rm -rf "${prefix:?}/include/$folder"
    cp -a "/usr/include/$folder" "$prefix/include/$folder"
  done
  mkdir -p "$prefix/fonts"
  cp /usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf \
    /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf "$prefix/fonts/"
  mark_done headers
fi

echo "$prefix"
