#!/bin/sh
# The contact sheet of every page: the screenshot each page test wrote under PAGES_DIR, shrunk onto
# one picture at OUT; fails naming a page that has no screenshot.
#   contact_sheet.sh CONTACTSHEET FONT OUT PAGES_DIR PAGE...
tool=$1 font=$2 out=$3 dir=$4
shift 4
args=
for page in "$@"; do
  shot=$(find "$dir" -name "$page.png" -size +0 | sort | head -n 1)
  [ -n "$shot" ] || { echo "page $page has no screenshot under $dir"; exit 1; }
  args="$args $page=$shot"
done
# shellcheck disable=SC2086
"$tool" "$out" "$font" 8 120 $args || exit 1
[ -s "$out" ] || { echo "no contact sheet at $out"; exit 1; }
