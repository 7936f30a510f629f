#!/usr/bin/env bash
# Installs what is missing, then proves the tree in two builds, each warning-free (-Werror) with
# every target and its whole suite through ctest: the Debug build with AddressSanitizer,
# UndefinedBehaviorSanitizer and the developer panel, and the Release build players get. Then each
# fuzz target for a short while when clang can build them. Needs no display and no standard input.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
debug=build/test
release=build/test-release
cores=$(nproc)
common=(-G Ninja -DGAME_WERROR=ON -DGAME_BUILD_TESTS=ON -DGAME_BUILD_BENCH=ON)
# The sanitized build at -O1 with line tables only: its tests run several times faster than at -O0
# and its reports still name every file and line. GCC's maybe-uninitialized check misfires on the
# standard library's regex and function once the sanitizers run optimised; the Release build keeps it.
sanitized_flags="-O1 -g1 -Wno-maybe-uninitialized"
cmake -S . -B "$debug" "${common[@]}" -DCMAKE_BUILD_TYPE=Debug -DGAME_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="$sanitized_flags" -DCMAKE_C_FLAGS_DEBUG="$sanitized_flags" >/dev/null
cmake -S . -B "$release" "${common[@]}" -DCMAKE_BUILD_TYPE=Release -DGAME_SANITIZE=OFF >/dev/null
phase() { echo "test.sh: $1 ($SECONDS s in)"; }

phase "the Debug build"
cmake --build "$debug" -j "$(scripts/jobs.sh test.sh)"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

# The Debug suite runs while the Release build compiles on the same cores; its report is shown
# once the build is done, so the two do not interleave.
phase "the Debug suite, beside the Release build"
suite_log=$(mktemp)
suite=
cleanup() {
  [ -n "$suite" ] && kill "$suite" 2>/dev/null || true
  rm -f "$suite_log"
  [ -n "${probe:-}" ] && rm -rf "$probe"
  return 0
}
trap cleanup EXIT
ctest --test-dir "$debug" --output-on-failure -j "$cores" </dev/null >"$suite_log" 2>&1 &
suite=$!
# The sanitized tests take about as much memory a process as a compile job: the build gets half.
release_jobs=$(($(scripts/jobs.sh test.sh) / 2))
[ "$release_jobs" -lt 1 ] && release_jobs=1
cmake --build "$release" -j "$release_jobs"
phase "the Release build is done; waiting for the Debug suite"
suite_status=0
wait "$suite" || suite_status=$?
suite=
cat "$suite_log"
if [ "$suite_status" -ne 0 ]; then
  echo "test.sh: the Debug suite failed" >&2
  exit "$suite_status"
fi

phase "the Release suite"
ctest --test-dir "$release" --output-on-failure -j "$cores" </dev/null

# The readers' fuzz targets: 20 s each, as a smoke run (fuzz/run.sh runs them longer).
probe=$(mktemp -d)
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/probe.cpp"
if command -v clang++ >/dev/null && clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null; then
  phase "the fuzz build"
  fuzz/build.sh
  phase "the fuzz runs"
  FUZZ_JOBS=3 FUZZ_TIMEOUT=10 fuzz/run.sh 20
else
  echo "test.sh: clang cannot build libFuzzer targets here; the fuzz run is skipped"
fi
phase "done"
