#!/usr/bin/env bash
# Prints how many compile jobs this machine can run at once: one a core, but no more than the free
# memory holds at about 1.5 GB a job (a compiler killed for memory stops the build). Says so on
# standard error when memory lowers the count.
#   scripts/jobs.sh [WHO]    (WHO names the caller in that message; JOBS_MEMINFO reads another
#                             meminfo file, for its test)
set -euo pipefail
who=${1:-jobs.sh}
per_job_kb=$((1536 * 1024))
cores=$(nproc)
free_kb=$(awk '/^MemAvailable:/ { print $2; exit }' "${JOBS_MEMINFO:-/proc/meminfo}" 2>/dev/null || true)
if [ -z "$free_kb" ]; then
  echo "$cores"
  exit 0
fi
jobs=$((free_kb / per_job_kb))
[ "$jobs" -lt 1 ] && jobs=1
if [ "$jobs" -lt "$cores" ]; then
  echo "$who: $((free_kb / 1024)) MB of memory free, about 1.5 GB a compile job: building with $jobs jobs instead of $cores" >&2
  echo "$jobs"
else
  echo "$cores"
fi
