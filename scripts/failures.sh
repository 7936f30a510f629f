#!/usr/bin/env bash
# The first lines of each failed test's report in a ctest log written with --output-on-failure, so
# that the end of a long run names why it failed and not only what.
set -euo pipefail
log=$1
awk '
  /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / {
    name = ""
    if ($0 ~ /\*\*\*|Failed|Exception/ && $0 !~ /Passed/) {
      name = $0; sub(/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /, "", name); sub(/ .*/, "", name)
      if (++tests > 6) { name = "" } else { print "test.sh: " name; shown = 0 }
    }
    next
  }
  name != "" && shown < 4 && /: Failure$|Which is|Actual:|Expected|Value of|AddressSanitizer|runtime error|SUMMARY:|Timeout|Segmentation/ {
    print "  " substr($0, 1, 160); shown++
  }
' "$log"
