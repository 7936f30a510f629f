#!/usr/bin/env bash
# Installs what is missing, builds in Release, starts the local server and then the game window.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(scripts/jobs.sh run.sh)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset); the game needs a window." >&2
  echo "run.sh: use '$build/game --headless --screenshot out.png' to render without one." >&2
  exit 1
fi
data="${XDG_DATA_HOME:-$HOME/.local/share}/vegdefence"
# The game's --data moves the server's store with it: the desktop test store signs its payment
# notices with the key the server keeps in <game data>/server.
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  [ "${args[i]}" = "--data" ] && data="${args[i + 1]}"
done
mkdir -p "$data"
port_file="$data/localserver.port"
rm -f "$port_file"
# The port reaches the game through the port file; the server's own line of it is for its tests.
"$build/server/localserver" --port 0 --data "$data/server" --port-file "$port_file" >/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
if [ ! -s "$port_file" ]; then echo "run.sh: the local server did not start" >&2; exit 1; fi
case " $* " in
  *" --language "*) ;;
  *) echo "run.sh: the game speaks Chinese by default; ./run.sh --language EN plays it in English." ;;
esac
"$build/game" --server "http://127.0.0.1:$(cat "$port_file")" "$@"
