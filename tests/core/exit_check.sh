#!/bin/sh
# Runs a command as a player would from the shell; passes when it ends with the given exit code and
# its output holds the given text.   exit_check.sh CODE TEXT COMMAND [ARGS...]
expected=$1
text=$2
shift 2
out=$("$@" 2>&1)
code=$?
printf '%s\nexit code %s\n' "$out" "$code"
[ "$code" -eq "$expected" ] || { echo "expected exit code $expected"; exit 1; }
printf '%s' "$out" | grep -qF -- "$text" || { echo "expected the output to hold: $text"; exit 1; }
