#!/bin/sh
# The pages as a developer takes their screenshots: a local server with the fixture account (FIXTURE
# "-": none, a fresh server), then each page against it; passes when every page writes its picture,
# none logs that its script could not be played (an error line of the game's own page code) and none
# asks for a picture, sheet, armature, sound or layout the build did not make (the engine's own demo
# pages show their labelled stand-ins on purpose).
#   result_pages.sh GAME LOCALSERVER FIXTURE TABLES WORKDIR PAGE...
game=$1 server=$2 fixture=$3 tables=$4 work=$5
shift 5
rm -rf "$work" && mkdir -p "$work"
with_fixture=
[ "$fixture" != - ] && with_fixture="--fixture $fixture"
"$server" --port 0 --data "$work/server" --port-file "$work/port" $with_fixture --tables "$tables" \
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
  if grep -E "error.*game: " "$work/$page.log"; then echo "page $page could not play its script"; exit 1; fi
  case $page in
    demo|layout) ;;
    *) if grep -E "^\[warning\] .*(missing|not found|no description|no registered description)" "$work/$page.log"; then
         echo "page $page shows something the build did not make"; exit 1
       fi ;;
  esac
  echo "page $page: $work/$page.png"
done
