#!/bin/sh
# The build's job count (scripts/jobs.sh) over made-up machines: a core a job while memory lasts, at
# about 1.5 GB a job, never none, and a word on standard error when memory lowers it.
#   jobs_check.sh JOBS_SH WORKDIR
jobs_sh=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
fail=0
check() {  # CORES FREE_KB EXPECTED WARNS
  printf 'MemTotal:       65536000 kB\nMemFree:         1000 kB\nMemAvailable:   %s kB\n' "$2" >"$work/meminfo"
  got=$(OMP_NUM_THREADS=$1 JOBS_MEMINFO="$work/meminfo" "$jobs_sh" run.sh 2>"$work/err")
  said=$(cat "$work/err")
  if [ "$got" != "$3" ]; then echo "$1 cores, $2 kB free: $got jobs, expected $3"; fail=1; fi
  if [ "$4" = yes ] && ! printf '%s' "$said" | grep -q "run.sh: .*building with $3 jobs instead of $1"; then
    echo "$1 cores, $2 kB free: nothing said about the lowered count ($said)"; fail=1
  fi
  if [ "$4" = no ] && [ -n "$said" ]; then echo "$1 cores, $2 kB free: said \"$said\" though nothing was lowered"; fail=1; fi
}
check 8 67108864 8 no     # 64 GB: every core
check 8 12582912 8 no     # 12 GB: exactly 8 jobs' worth
check 8 6291456 4 yes     # 6 GB: four jobs
check 16 4194304 2 yes    # 4 GB: two
check 4 1048576 1 yes     # 1 GB: still one
check 2 0 1 yes           # nothing free: one
exit $fail
