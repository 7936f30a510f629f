#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer (warnings are
# errors), runs every test through ctest, then each fuzz target for a short while when clang can
# build them. Needs no display and no standard input.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON -DGAME_BUILD_BENCH=ON -DGAME_WERROR=ON >/dev/null
cmake --build "$build" -j "$(scripts/jobs.sh test.sh)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" </dev/null

# The readers' fuzz targets: 20 s each, as a smoke run (fuzz/run.sh runs them longer).
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if command -v clang++ >/dev/null && clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  fuzz/build.sh
  FUZZ_JOBS=3 FUZZ_TIMEOUT=10 fuzz/run.sh 20
else
  echo "test.sh: clang cannot build libFuzzer targets here; the fuzz run is skipped"
fi
