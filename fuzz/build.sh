#!/usr/bin/env bash
# Builds the fuzz targets with clang into build/fuzz/: AddressSanitizer, UndefinedBehaviorSanitizer
# and libFuzzer's coverage hooks on every library, and only the libraries the targets need.
# Usage: fuzz/build.sh [JOBS]    (FUZZ_BUILD names another build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --fuzz
build=${FUZZ_BUILD:-build/fuzz}
jobs=${1:-$(scripts/jobs.sh fuzz/build.sh)}
extra=()
# CI's machine has no ccache; a developer's shares its cache with the other builds.
if command -v ccache >/dev/null; then
  extra+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
if command -v ld.lld >/dev/null; then
  extra+=(-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld)
fi
# -O1 keeps the runs fast and the sanitizer reports readable; asserts stay on. A test build, so
# warnings are errors, as in test.sh's builds.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" \
  -DGAME_SANITIZE=ON -DGAME_FUZZ=ON -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF -DDEVELOPER_PANEL=OFF \
  -DGAME_WERROR=ON "${extra[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_targets
