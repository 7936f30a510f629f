#!/bin/sh
# The game's own headless pages with their art (a page that takes a screenshot draws every frame
# with the software renderer), and the most memory each process held resident (VmHWM), in MiB,
# beside the most it held of its own (private clean and dirty pages, from smaps_rollup): the
# resident figure also counts the shared libraries' clean pages, which every process shares.
# Each page runs against a local server started with its fixture account, as the pages' test runs
# them. Run by hand on a Release build, with nothing else heavy running:
#   bench/resident_pages.sh build/rel/game build/rel/server/localserver [FRAMES]
# `castle` is the castle battle, `result-loss` tollgate 1 lost with its result panel shown, `main`
# the hub's home page.
game=$1 server=$2 frames=${3:-120}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Polls the process's own figures until it ends: VmHWM only grows, so its last reading is the
# peak; the private pages are a reading of the moment, so the largest reading is kept.
measure() {
  "$@" >"$work/page.log" 2>&1 &
  pid=$!
  peak=0
  private=0
  while kill -0 $pid 2>/dev/null; do
    hwm=$(awk '/^VmHWM:/ {print $2}' /proc/$pid/status 2>/dev/null)
    [ -n "$hwm" ] && peak=$hwm
    own=$(awk '/^Private_(Clean|Dirty):/ {n += $2} END {if (NR) print n}' /proc/$pid/smaps_rollup 2>/dev/null)
    [ -n "$own" ] && [ "$own" -gt "$private" ] && private=$own
    sleep 0.02
  done
  wait $pid
  code=$?
  awk -v p="$peak" -v o="$private" 'BEGIN { printf "peak %6.1f MiB, private %6.1f MiB", p / 1024, o / 1024 }'
  return $code
}

for entry in castle:castle.json result-loss:results.json main:main.json; do
  page=${entry%%:*} fixture=${entry#*:}
  rm -rf "$work/server" "$work/port" "$work/game"
  "$server" --port 0 --data "$work/server" --port-file "$work/port" --fixture "$root/tests/fixtures/screens/$fixture" \
    --tables "$root/data/tables" 2>"$work/server.log" >/dev/null &
  spid=$!
  i=0
  while [ ! -s "$work/port" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
  [ -s "$work/port" ] || { cat "$work/server.log"; echo "the local server did not start"; kill $spid; exit 1; }
  printf '%-12s ' "$page"
  if ! measure "$game" --headless --screenshot "$work/$page.png" --scene "$page" --frames "$frames" --data "$work/game" \
      --server "http://127.0.0.1:$(cat "$work/port")"; then
    echo; cat "$work/page.log"; kill $spid; exit 1
  fi
  echo
  kill $spid
  wait $spid 2>/dev/null
done
