#!/usr/bin/env bash
# Installs what is missing, then proves the tree in two builds, each warning-free (-Werror) with
# every target and its whole suite through ctest: the Debug build with AddressSanitizer,
# UndefinedBehaviorSanitizer and the developer panel, and the Release build players get. Each suite
# replays the fuzz targets' seeds and inputs edited from them; last, the fuzz targets are built with
# clang as fuzz/build.sh builds them (a build only: the coverage-guided search is fuzz/run.sh), so
# clang's warnings are seen too. Needs no display and no standard input.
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

# The Debug suite runs while the Release build compiles on half the jobs (a sanitized test takes
# about as much memory as a compile job); once the suite is done the build is stopped and resumed on
# all of them, ninja keeping what it finished. The suite's report is shown after it, so the two do
# not interleave.
phase "the Debug suite, beside the Release build"
jobs=$(scripts/jobs.sh test.sh)
suite_log=$(mktemp)
build_log=$(mktemp)
suite=
build=
cleanup() {
  [ -n "$suite" ] && kill "$suite" 2>/dev/null || true
  [ -n "$build" ] && kill "$build" 2>/dev/null || true
  rm -f "$suite_log" "$build_log"
  return 0
}
trap cleanup EXIT
ctest --test-dir "$debug" --output-on-failure -j "$cores" </dev/null >"$suite_log" 2>&1 &
suite=$!
half=$((jobs / 2))
[ "$half" -lt 1 ] && half=1
cmake --build "$release" -j "$half" </dev/null >"$build_log" 2>&1 &
build=$!
suite_status=0
wait "$suite" || suite_status=$?
suite=
phase "the Debug suite is done"
cat "$suite_log"
if [ "$suite_status" -ne 0 ]; then
  scripts/failures.sh "$suite_log" >&2 || true
  echo "test.sh: the Debug suite failed" >&2
  exit "$suite_status"
fi
if kill -0 "$build" 2>/dev/null; then
  # ninja, cmake's child, stops its compilers when told to end; what it had finished stays built.
  pkill -TERM -P "$build" ninja 2>/dev/null || true
  wait "$build" || true
  build=
  cat "$build_log"
  phase "the rest of the Release build, on every job"
  cmake --build "$release" -j "$jobs"
else
  build_status=0
  wait "$build" || build_status=$?
  build=
  cat "$build_log"
  [ "$build_status" -eq 0 ] || { echo "test.sh: the Release build failed" >&2; exit "$build_status"; }
fi

phase "the Release suite"
release_status=0
ctest --test-dir "$release" --output-on-failure -j "$cores" </dev/null | tee "$suite_log" || release_status=$?
if [ "$release_status" -ne 0 ]; then
  scripts/failures.sh "$suite_log" >&2 || true
  echo "test.sh: the Release suite failed" >&2
  exit "$release_status"
fi

phase "the fuzz targets, built with clang"
fuzz/build.sh "$jobs"

phase "done"
