#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the end-to-end scenarios of one build, one at a time. A scenario that
# fails is run again, up to three times in all: now and then a loaded machine's
# window manager leaves a new window unmapped for seconds. A retry can also hide
# an intermittent fault of the program, so a scenario that passed only on a
# retry is reported loudly and listed in BUILD/e2e-retried.txt, which `make
# test` prints at its end.
# Usage: run-scenarios.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: run-scenarios.sh BUILD_DIR}
retried=$build/e2e-retried.txt
: > "$retried"
# Every run's output, from which count-scenarios.sh reads what ran.
outputs=$build/e2e-output.log
: > "$outputs"
save() { cat "$build/Testing/Temporary/LastTest.log" >> "$outputs" 2>/dev/null; }
counted() { "$(dirname "$0")/count-scenarios.sh" "$build" "$outputs"; }

if ctest --test-dir "$build" --output-on-failure -L e2e; then
    save
    counted
    exit
fi
save
failed_log=$build/Testing/Temporary/LastTestsFailed.log
[ -f "$failed_log" ] || exit 1
mapfile -t failed < <(cut -d: -f2- "$failed_log")

status=0
for name in "${failed[@]}"; do
    passed=
    for attempt in 2 3; do
        echo "=== $name failed; attempt $attempt of 3 ==="
        if ctest --test-dir "$build" --output-on-failure -R "^${name}\$"; then
            save
            passed=$attempt
            break
        fi
        save
    done
    if [ -n "$passed" ]; then
        echo "!!! RETRIED: $name passed only on attempt $passed of 3" \
             "(a loaded machine, or an intermittent fault: look at the first failure above) !!!"
        echo "$name passed on attempt $passed of 3" >> "$retried"
    else
        echo "FAILED: $name failed three times"
        status=1
    fi
done
counted || status=1
exit $status
