#!/usr/bin/env bash
# Builds every test under AddressSanitizer and UndefinedBehaviorSanitizer and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --tests
# Every #include follows the README's module map (fails naming the file and line).
python3 scripts/check_includes.py
cmake --preset asan
cmake --build --preset asan
# The benchmarks and the game build in the optimised tree, so they are checked to compile too.
# The tests themselves run in the sanitizer tree only, so their optimised copy is not built here.
cmake --preset default >/dev/null
cmake --build --preset default --target springshot springshot_bench
# One job per core (the preset's own count is for running it by hand on a shared machine).
ctest --preset asan --parallel "$(nproc)"
# The packages from the optimised tree: the .deb (lintian, unpacked and played) and the
# .tar.gz (unpacked elsewhere and played).
bash scripts/package.sh build
bash tests/app/packages.sh build/packages .
# The browser build (scripts/web.sh; the libraries it builds for WebAssembly are kept in a cache
# outside the clone, so only the first run on a machine builds them) in Debian's chromium,
# headless: the menu drawn, a click that starts a run, a won run, progress kept across a reload,
# one tab at a time, a clear message without WebGL 2 and no console error.
bash scripts/web.sh
(cd tests/web && npm ci --no-audit --no-fund)
node --test --test-timeout=600000 tests/web/
# Short runs of the libFuzzer targets. libFuzzer needs clang, and the targets have a small tree
# of their own in which each module they use is compiled once for all of them (the engine core,
# the storage records, and single readers of the configuration, the console and the
# cross-promotion list), so this costs a few minutes. New inputs go to a copy of the seed
# corpus, never into the repository.
if command -v clang++ >/dev/null; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DSPRINGSHOT_FUZZ=ON -DSPRINGSHOT_SANITIZE=ON -DSPRINGSHOT_TESTS=OFF \
    -DSPRINGSHOT_BENCH=OFF >/dev/null
  # Every fuzz/NAME_fuzz.cpp (each has its springshot_fuzz line in CMakeLists.txt).
  fuzzers=()
  targets=()
  for source in fuzz/*_fuzz.cpp; do
    name="$(basename "$source" _fuzz.cpp)"
    fuzzers+=("$name")
    targets+=("springshot_${name}_fuzz")
  done
  cmake --build build/fuzz --target "${targets[@]}"
  for name in "${fuzzers[@]}"; do
    rm -rf "build/fuzz/corpus-$name" && cp -r "fuzz/corpus/$name" "build/fuzz/corpus-$name"
    "build/fuzz/springshot_${name}_fuzz" -runs=20000 "build/fuzz/corpus-$name"
  done
fi
