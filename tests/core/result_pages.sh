#!/bin/sh
# The result pages as a developer takes their screenshots: a local server with the fixture account,
# then each page against it; passes when every page writes its picture.
#   result_pages.sh GAME LOCALSERVER FIXTURE TABLES WORKDIR PAGE...
game=$1 server=$2 fixture=$3 tables=$4 work=$5
shift 5
rm -rf "$work" && mkdir -p "$work"
"$server" --port 0 --data "$work/server" --port-file "$work/port" --fixture "$fixture" --tables "$tables" \
  2>"$work/server.log" >/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null' EXIT
i=0
while [ ! -s "$work/port" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/port" ] || { cat "$work/server.log"; echo "the local server did not start"; exit 1; }
for page in "$@"; do
  "$game" --headless --screenshot "$work/$page.png" --scene "$page" --frames 20 --data "$work/game-$page" \
    --server "http://127.0.0.1:$(cat "$work/port")" >"$work/$page.log" 2>&1 || { cat "$work/$page.log"; echo "page $page failed"; exit 1; }
  [ -s "$work/$page.png" ] || { echo "page $page wrote no picture"; exit 1; }
  echo "page $page: $work/$page.png"
done
