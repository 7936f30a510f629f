#!/bin/sh
# Draws the README's picture, the hub's home page in English, into docs/hub.png, against a local
# server started with the page's fixture. Run after a Release build:
#   scripts/readme_picture.sh [BUILD]    (build/release by default)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null; rm -rf "$work"' EXIT
"$build/server/localserver" --port 0 --data "$work/server" --port-file "$work/port" \
  --fixture "$root/tests/fixtures/screens/main.json" --tables "$root/data/tables" >/dev/null 2>"$work/server.log" &
pid=$!
i=0
while [ ! -s "$work/port" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/port" ] || { cat "$work/server.log"; echo "readme_picture.sh: the local server did not start" >&2; exit 1; }
mkdir -p "$root/docs"
"$build/game" --headless --screenshot "$root/docs/hub.png" --scene main --frames 60 --language EN \
  --data "$work/game" --server "http://127.0.0.1:$(cat "$work/port")" >"$work/game.log" 2>&1 \
  || { cat "$work/game.log"; echo "readme_picture.sh: the page failed" >&2; exit 1; }
echo "readme_picture.sh: wrote docs/hub.png"
