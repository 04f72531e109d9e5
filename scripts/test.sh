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
# A short run of the storage fuzz target. libFuzzer needs clang, and the target has a small tree
# of its own (engine core and storage only), so this costs well under a minute. New inputs go to
# a copy of the seed corpus, never into the repository.
if command -v clang++ >/dev/null; then
  cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DSPRINGSHOT_FUZZ=ON -DSPRINGSHOT_SANITIZE=ON -DSPRINGSHOT_TESTS=OFF \
    -DSPRINGSHOT_BENCH=OFF >/dev/null
  cmake --build build/fuzz --target springshot_storage_fuzz
  rm -rf build/fuzz/corpus && cp -r fuzz/corpus/storage build/fuzz/corpus
  build/fuzz/springshot_storage_fuzz -runs=20000 build/fuzz/corpus
  # The remote configuration reader, in the same tree (engine core and the configuration
  # records only).
  cmake --build build/fuzz --target springshot_config_fuzz
  rm -rf build/fuzz/corpus-config && cp -r fuzz/corpus/config build/fuzz/corpus-config
  build/fuzz/springshot_config_fuzz -runs=20000 build/fuzz/corpus-config
  # The console command line, the cross-promotion list and the analytics remote values, in
  # the same tree.
  cmake --build build/fuzz --target springshot_console_fuzz springshot_crossads_fuzz \
    springshot_analytics_fuzz
  for name in console crossads analytics; do
    rm -rf "build/fuzz/corpus-$name" && cp -r "fuzz/corpus/$name" "build/fuzz/corpus-$name"
    "build/fuzz/springshot_${name}_fuzz" -runs=20000 "build/fuzz/corpus-$name"
  done
fi
