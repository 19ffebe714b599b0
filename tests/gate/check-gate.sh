#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The gate's own checks, held to their word: a stage that fails fails `make
# test` and is marked so; the notes of what did not run are printed at its
# end; a scenario that skips, fails or is not listed fails its part, and a
# listed one that never ran fails it too; the package's second build really
# runs under other settings; a scenario found at test time that skips fails
# its CTest test.
# Usage: check-gate.sh SOURCE_DIR SKIPPING_SUITE
# (TORGOVANT_SKIP_LINE: QtTest's line for a skipped test.)
set -uo pipefail
source=$1 skipping=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    if eval "$2"; then
        echo "PASS: $1"
    else
        echo "FAIL: $1" >&2
        failures=$((failures + 1))
    fi
}

# tools/stage.sh: a stage's status is the gate's, its line marked, and the
# report names every note.
stages=$work/stages.txt notes=$work/notes.txt
: > "$stages"
"$source/tools/stage.sh" "$stages" "passes" true > /dev/null
"$source/tools/stage.sh" "$stages" "fails" sh -c 'exit 3' > "$work/report.txt"
status=$?
check "a stage that fails ends with its status" '[ $status -eq 3 ]'
check "a stage that fails is marked failed" 'grep -q "^  fails .* s failed$" "$stages"'
check "a stage that fails ends in the report" 'grep -q "^Stages of make test" "$work/report.txt"'
printf 'clang-format 14 is missing: the format check did not run\n' > "$notes"
"$source/tools/stage.sh" "$stages" --report "$notes" > "$work/report.txt"
check "the report names each note" \
    'grep -qx "!!! SKIPPED: clang-format 14 is missing: the format check did not run" "$work/report.txt"'

# tests/install/gate.sh: the scenarios' bookkeeping.
harness() {
    printf '#!/bin/sh\n%s\n' "$2" > "$work/$1"
    chmod +x "$work/$1"
}
harness passing 'echo "PASS   : TestEndToEnd::$1()"; echo "Totals: 1 passed"'
harness skipping "echo '${TORGOVANT_SKIP_LINE}TestEndToEnd::\$1() no tool'; echo 'Totals: 0 passed, 1 skipped'"
harness failing 'echo "FAIL!  : TestEndToEnd::$1()"; exit 1'
part() { (fail() { echo "FAIL: $*"; exit 1; }; . "$source/tests/install/gate.sh"; "$@") > "$work/part.log" 2>&1; }
check "a scenario that passes passes" 'part scenario "$work/passing" "one two" one "the one"'
check "a scenario that skips fails" '! part scenario "$work/skipping" "one two" one "the one"'
check "a scenario that fails fails" '! part scenario "$work/failing" "one two" one "the one"'
check "a scenario not listed fails" '! part scenario "$work/passing" "one two" three "the three"'
check "a listed scenario that never ran fails" \
    '! part eval '\''scenario "$work/passing" "one two" one "the one"; all_ran one two'\'''
check "every listed scenario run passes" \
    'part eval '\''scenario "$work/passing" "one" one "the one"; all_ran one'\'''

# The second package build's settings differ from the caller's.
part varied sh -c 'umask; echo "$LANG|$LANGUAGE|$TZ|$HOME|${JOBS-unset}"; nproc'
mapfile -t seen < "$work/part.log"
cpus=$(taskset -pc $$ | sed 's/.*: *//' | tr ',' '\n' |
    awk -F- '{ n += ($2 == "" ? 1 : $2 - $1 + 1) } END { print n }')
expected=$cpus
[ "$cpus" -gt 1 ] && expected=$((cpus / 2))
check "the second build's umask is 0002" '[ "${seen[0]}" = 0002 ]'
check "the second build's locale, time zone and home are others" \
    '[ "${seen[1]}" = "fr_CH.UTF-8|fr_CH:fr|Etc/GMT-14|/nonexistent/second-build|unset" ]'
check "the second build uses half the processors allowed ($expected of $cpus)" '[ "${seen[2]}" = "$expected" ]'

# tests/e2e/scenarios.cmake: a scenario found at test time that skips fails.
mkdir -p "$work/found"
cat > "$work/found/CTestTestfile.cmake" <<CMAKE
set(harness [==[$skipping]==])
set(install_check [==[$source/tests/install/check-install.sh]==])
set(suffix "")
set(runtime [==[$work/found]==])
set(environment "")
set(skip_line [==[${TORGOVANT_SKIP_LINE}]==])
set(plain_only "")
set(long "")
include([==[$source/tests/runtime-folder.cmake]==])
include([==[$source/tests/e2e/scenarios.cmake]==])
CMAKE
ctest --test-dir "$work/found" > "$work/found.log" 2>&1
status=$?
check "a scenario found at test time runs" 'grep -q "e2e_aCheckThatCannotRunHere" "$work/found.log"'
check "a scenario found at test time that skips fails" '[ $status -ne 0 ]'

[ $failures -eq 0 ] && echo "OK: the gate's own checks hold" || exit 1
