#!/bin/sh
# Passes when every page the game lists (the list an unknown page is refused with) is among the
# given pages.   pages_tested.sh GAME PAGE...
game=$1
shift
list=$("$game" --headless --scene nosuch 2>&1 | sed -n 's/.*the scenes are: //p' | tr -d ',')
[ -n "$list" ] || { echo "the game named no pages"; exit 1; }
missing=
for page in $list; do
  found=
  for tested in "$@"; do [ "$page" = "$tested" ] && found=1; done
  [ -n "$found" ] || missing="$missing $page"
done
[ -z "$missing" ] || { echo "pages without a page test:$missing"; exit 1; }
echo "every page is tested: $list"
