#!/usr/bin/env bash
# Runs the fuzz targets (built by fuzz/build.sh) for SECONDS each over their seed corpora, a few at a
# time, and exits non-zero when any of them finds a crash, a leak, a hang or a sanitizer report.
# Usage: fuzz/run.sh SECONDS [TARGET...]      (default: every target)
#   FUZZ_JOBS     targets at once (3)
#   FUZZ_TIMEOUT  seconds one input may take before it counts as a hang and stops the run (1)
#   FUZZ_SLOW     seconds past which an input is kept as slow-unit-* among the findings, without
#                 stopping the run (on a busy machine replay it alone: fuzz_<target> FILE) (1)
#   FUZZ_RSS_MB   memory limit of one target (2048)
#   FUZZ_BUILD    the build folder (build/fuzz)
#   FUZZ_OUT      logs, inputs found and findings (<build>/runs); the committed corpora stay as they are
set -uo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build=${FUZZ_BUILD:-build/fuzz}
out=${FUZZ_OUT:-$build/runs}
jobs=${FUZZ_JOBS:-3}
timeout=${FUZZ_TIMEOUT:-1}
slow=${FUZZ_SLOW:-1}
rss=${FUZZ_RSS_MB:-2048}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY

run_one() {
  local target=$1 binary="$build/fuzz/fuzz_$1"
  local found="$out/$target/found" findings="$out/$target/findings"
  mkdir -p "$found" "$findings"
  if [ ! -x "$binary" ]; then
    echo "fuzz: $binary is missing; run fuzz/build.sh" >"$out/$target.log"
    return 1
  fi
  local dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  # New inputs go to $found, so the committed corpus changes only when someone merges them in.
  "$binary" -max_total_time="$seconds" -timeout="$timeout" -report_slow_units="$slow" -rss_limit_mb="$rss" -print_final_stats=1 \
    -artifact_prefix="$findings/" "${dict[@]}" "$found" "fuzz/corpus/$target" </dev/null >"$out/$target.log" 2>&1
}

summary() {
  local target=$1 log="$out/$1.log"
  local last execs speed slowest
  last=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  execs=$(grep -oE 'stat::number_of_executed_units: +[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  speed=$(grep -oE 'stat::average_exec_per_sec: +[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  slowest=$(grep -oE 'stat::slowest_unit_time_sec: +[0-9]+' "$log" | grep -oE '[0-9]+$' || true)
  printf '%-16s %-24s %12s runs %8s/s  slowest %s s\n' "$target" "${last:-no coverage line}" "${execs:-?}" "${speed:-?}" "${slowest:-?}"
  ls "$out/$target/findings" 2>/dev/null | grep '^slow-unit-' | sed "s|^|  slow: $out/$target/findings/|" || true
}

mkdir -p "$out"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  rm -f "$out/$target.rc"
  ( run_one "$target"; echo $? >"$out/$target.rc" ) &
done
wait
failed=()
for target in "${targets[@]}"; do
  [ "$(cat "$out/$target.rc" 2>/dev/null)" = 0 ] || failed+=("$target")
done

echo "fuzz: $seconds s a target, $jobs at a time; logs in $out"
for target in "${targets[@]}"; do summary "$target"; done
if [ ${#failed[@]} -gt 0 ]; then
  for target in "${failed[@]}"; do
    echo "fuzz: $target failed; the end of $out/$target.log:"
    tail -40 "$out/$target.log"
    ls "$out/$target/findings" 2>/dev/null | sed 's/^/  finding: /'
  done
  exit 1
fi
