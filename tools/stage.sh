#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The stages of `make test`, each timed: runs COMMAND and adds a line with
# NAME and its seconds to FILE; with --report, prints FILE's lines and their
# sum, and then each line of NOTES, the checks that could not run here and
# why, which is how `make test` ends. A failed stage is marked so and ends the
# report at once.
# Usage: stage.sh FILE NAME COMMAND...
#        stage.sh FILE --report [NOTES]
set -u
file=$1
report() {
    echo "Stages of make test, in seconds:"
    cat "$file"
    awk '{ if ($NF == "failed") sum += $(NF - 2); else sum += $(NF - 1) }
         END { printf "  %-52s %7.1f s\n", "all", sum }' "$file"
}
if [ "${2:-}" = --report ]; then
    report
    [ -s "${3:-}" ] && sed 's/^/!!! SKIPPED: /' "$3"
    exit 0
fi
name=$2
shift 2
microseconds() { local now=${EPOCHREALTIME//[.,]/}; echo $((10#$now)); }
start=$(microseconds)
"$@"
status=$?
tenths=$((($(microseconds) - start + 50000) / 100000))
line=$(printf '  %-52s %5d.%d s' "$name" $((tenths / 10)) $((tenths % 10)))
if [ $status -ne 0 ]; then
    echo "$line failed" >> "$file"
    report
    exit $status
fi
echo "$line" >> "$file"
