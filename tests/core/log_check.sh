#!/bin/sh
# Runs the game as a player would; passes when the log file it leaves holds the given text.
#   log_check.sh LOGFILE TEXT COMMAND [ARGS...]
log=$1
text=$2
shift 2
rm -f "$log"
"$@" >/dev/null 2>&1
[ -f "$log" ] || { echo "no log file $log"; exit 1; }
cat "$log"
grep -qF -- "$text" "$log" || { echo "expected the log file to hold: $text"; exit 1; }
