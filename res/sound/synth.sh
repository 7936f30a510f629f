#!/usr/bin/env bash
# synth.sh SOX OUT: the game's sounds, synthesised by sox from the recipes in sounds.txt, as OGG files
# under the names the game plays (an ".mp3" name plays the OGG of the same name). A sound is made
# again only when its recipe changed.
set -euo pipefail
sox=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# sox with its warnings kept: a recipe whose samples clip fails the build, naming the sound.
name=
sx() {
  if ! "$sox" -V2 "$@" 2>"$tmp/err"; then
    echo "synth.sh: $name: sox failed: $(cat "$tmp/err")" >&2; exit 1
  fi
  if grep -qi clipped "$tmp/err"; then
    echo "synth.sh: $name: $(grep -i clipped "$tmp/err")" >&2; exit 1
  fi
  if [ -s "$tmp/err" ]; then cat "$tmp/err" >&2; fi
}

# One note: NOTE LENGTH [WAVE] -> a file with a soft attack and release, so joined notes never click.
note() {
  local n=$1 len=$2 wave=${3:-triangle} f=$4
  if [ "$n" = "-" ]; then
    sx -n -r 44100 -c 1 "$f" trim 0 "$len"
  else
    sx -n -r 44100 -c 1 "$f" synth "$len" "$wave" "$n" fade q 0.01 "$len" 0.06 vol 0.5
  fi
}

# A melody: WAVE then NOTE:LENGTH ... joined, with a bass an octave down mixed under it.
melody() {
  local dst=$1 wave=$2; shift 2
  local parts=() i=0
  for nl in "$@"; do
    note "${nl%%:*}" "${nl##*:}" "$wave" "$tmp/m$i.wav"
    parts+=("$tmp/m$i.wav"); i=$((i + 1))
  done
  sx "${parts[@]}" "$dst"
}

trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; echo "${s%"${s##*[![:space:]]}"}"; }
while IFS='|' read -r name kind args; do
  case "$name" in ''|'#'*) continue ;; esac
  name=$(trim "$name"); kind=$(trim "$kind"); args=$(trim "$args")
  target="$out/${name%.*}.ogg"
  stamp="$out/.recipes/${name%.*}"
  recipe="$kind|$args"
  if [ -f "$target" ] && [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ]; then continue; fi
  mkdir -p "$(dirname "$target")" "$(dirname "$stamp")"
  case "$kind" in
    synth) # sox synth arguments and effects, as written
      # shellcheck disable=SC2086
      sx -n -r 44100 -c 1 "$tmp/s.wav" $args ;;
    melody) # WAVE NOTE:LEN ...
      # shellcheck disable=SC2086
      melody "$tmp/s.wav" $args ;;
    loop) # a melody played under the effects
      # shellcheck disable=SC2086
      melody "$tmp/m.wav" $args
      sx "$tmp/m.wav" "$tmp/s.wav" vol 0.35 ;;
    *) echo "synth.sh: $name: unknown kind $kind" >&2; exit 1 ;;
  esac
  sx "$tmp/s.wav" -C 3 "$target"
  echo "$recipe" > "$stamp"
done < "$here/sounds.txt"
