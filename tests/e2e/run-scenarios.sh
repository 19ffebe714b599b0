#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the end-to-end scenarios (label e2e) and the install checks (label
# install) of one or more builds in one pool, JOBS at a time: each scenario has
# a display, a runtime folder and a record of its own, so any number run side
# by side. In the pool a test is named BUILD:NAME, BUILD being its build's
# folder.
#
# A scenario that fails is run again, alone, up to three times in all: now and
# then a loaded machine's window manager leaves a new window unmapped for
# seconds. A retry can also hide an intermittent fault of the program, so a
# scenario that passed only on a retry is reported loudly and listed in
# BUILD_DIR/e2e-retried.txt, which `make test` prints at its end. An install
# check that fails is never run again: nothing in it waits on a window manager.
# Usage: run-scenarios.sh [-j JOBS] BUILD_DIR...
set -uo pipefail
jobs=1
if [ "${1:-}" = -j ]; then
    jobs=${2:?usage: run-scenarios.sh [-j JOBS] BUILD_DIR...}
    shift 2
fi
[ $# -ge 1 ] || { echo "usage: run-scenarios.sh [-j JOBS] BUILD_DIR..." >&2; exit 2; }
command -v python3 >/dev/null || { echo "FAIL: python3 is missing" >&2; exit 1; }
pool=$1/e2e-pool
mkdir -p "$pool"
for build in "$@"; do
    : > "$build/e2e-retried.txt"
    # Every run's output, for count-scenarios.sh to read what ran in this build.
    : > "$build/e2e-output.log"
done

# The pool's tests: each build's, as CTest lists them, under their new names;
# what a failure may retry is listed beside them.
for build in "$@"; do
    ctest --test-dir "$build" --show-only=json-v1 -L '^(e2e|install)$' > "$pool/$(basename "$build").json" ||
        exit 1
done
python3 - "$pool" "$@" <<'EOF' || exit 1
import json, os, sys

pool, builds = sys.argv[1], sys.argv[2:]

def quoted(value):
    if isinstance(value, bool):
        value = "ON" if value else "OFF"
    elif isinstance(value, float) and value.is_integer():
        value = int(value)
    if isinstance(value, list):
        value = ";".join(str(item) for item in value)
    return "[==[" + str(value) + "]==]"

lines, retryable, owners = [], [], []
for build in builds:
    tag = os.path.basename(os.path.normpath(build))
    with open(os.path.join(pool, tag + ".json")) as listing:
        tests = json.load(listing)["tests"]
    for test in tests:
        name = tag + ":" + test["name"]
        lines.append("add_test(%s %s)" % (quoted(name), " ".join(quoted(a) for a in test["command"])))
        for prop in test.get("properties", []):
            lines.append("set_tests_properties(%s PROPERTIES %s %s)"
                         % (quoted(name), prop["name"], quoted(prop["value"])))
            if prop["name"] == "LABELS" and "e2e" in prop["value"]:
                retryable.append(name)
        owners.append("%s %s" % (name, build))
with open(os.path.join(pool, "CTestTestfile.cmake"), "w") as out:
    out.write("# Made by tests/e2e/run-scenarios.sh from: %s\n" % " ".join(builds))
    out.write("\n".join(lines) + "\n")
with open(os.path.join(pool, "retryable.txt"), "w") as out:
    out.write("".join(name + "\n" for name in retryable))
with open(os.path.join(pool, "owners.txt"), "w") as out:
    out.write("".join(line + "\n" for line in owners))
EOF

# The pool's last run, each test's part given to its own build's output under
# the name it has there.
save() {
    awk -v owners="$pool/owners.txt" '
        BEGIN { while ((getline line < owners) > 0) { split(line, f, " "); build[f[1]] = f[2] } }
        /^[0-9]+\/[0-9]+ Testing: / { out = build[$3] ? build[$3] "/e2e-output.log" : "" }
        out == "" { next }
        /^[0-9]+\/[0-9]+ Test(ing)?: / { sub(/: [^ :]+:/, ": ") }
        { print >> out }
    ' "$pool/Testing/Temporary/LastTest.log"
}

ctest --test-dir "$pool" --output-on-failure -j "$jobs" && { save; exit 0; }
save
failed_log=$pool/Testing/Temporary/LastTestsFailed.log
[ -f "$failed_log" ] || exit 1
mapfile -t failed < "$failed_log"

status=0
for entry in "${failed[@]}"; do
    number=${entry%%:*} name=${entry#*:}
    if ! grep -qxF "$name" "$pool/retryable.txt"; then
        echo "FAILED: $name (not a scenario: not run again)"
        status=1
        continue
    fi
    passed=
    for attempt in 2 3; do
        echo "=== $name failed; attempt $attempt of 3, alone ==="
        if ctest --test-dir "$pool" --output-on-failure -I "$number,$number"; then
            save
            passed=$attempt
            break
        fi
        save
    done
    if [ -n "$passed" ]; then
        echo "!!! RETRIED: $name passed only on attempt $passed of 3" \
             "(a loaded machine, or an intermittent fault: look at the first failure above) !!!"
        build=$(awk -v name="$name" '$1 == name { sub(/^[^ ]+ /, ""); print; exit }' "$pool/owners.txt")
        echo "${name#*:} passed on attempt $passed of 3" >> "$build/e2e-retried.txt"
    else
        echo "FAILED: $name failed three times"
        status=1
    fi
done
exit $status
