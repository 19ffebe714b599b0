#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Counts the end-to-end scenarios of one build that ran and passed, from the
# output of its CTest runs, against the number the harness lists: a scenario
# that skipped or never ran fails here, named, and so does one left out of
# the build. The count goes to BUILD/e2e-ran.txt, which `make test` prints at
# its end. The scenarios of the install check's package part run only in the
# build that checks the package (its package_check); the scripted ones
# (Wayland, the screen reader's bus) are counted by the tests CTest lists
# beside the harness's.
# Usage: count-scenarios.sh BUILD_DIR CTEST_OUTPUT_LOG
set -uo pipefail
build=${1:?usage: count-scenarios.sh BUILD_DIR CTEST_OUTPUT_LOG} outputs=${2:?}
here=$(cd "$(dirname "$0")" && pwd)
counted=$build/e2e-ran.txt
rm -f "$counted"
fail() { echo "!!! $*" > "$counted"; echo "!!! $build: $*" >&2; exit 1; }

# The harness the build's scenarios run: its own, or the one it was handed.
harness=$build/tests/tst_e2e
[ -x "$harness" ] || harness=$(sed -n 's/^TORGOVANT_E2E_HARNESS:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null)
[ -n "$harness" ] && [ -x "$harness" ] || fail "no end-to-end harness was built (tests/tst_e2e)"
mapfile -t functions < <("$harness" -functions | sed -n 's/^\([A-Za-z0-9_]*\)()$/\1/p')
[ ${#functions[@]} -gt 0 ] || fail "the harness lists no scenarios"
[ -s "$outputs" ] || fail "no output of the scenarios' runs"

# The scenarios of the install check's package part, after the block that
# only an install without --package runs, when this build checks no package.
left=()
if ! ctest --test-dir "$build" -N -L '^package$' | grep -q -E '^ *Test *#'; then
    mapfile -t left < <(awk '/^if \[ "\$package" != --package \]; then$/ { inside = 1 }
                             inside && /^fi$/ { inside = 0; after = 1; next }
                             after && /^[ \t]*scenario [A-Za-z0-9_]+ / { print $2 }' \
        "$here/../install/check-install.sh")
    [ ${#left[@]} -gt 0 ] || fail "the install check's package part names no scenario"
fi

skips=$(grep -a -E '^SKIP   : TestEndToEnd::' "$outputs")
[ -z "$skips" ] || fail "scenarios skipped: $(tr '\n' ' ' <<< "$skips")"
missing=() ran=0 expected=0
for f in "${functions[@]}"; do
    [[ " ${left[*]} " == *" $f "* ]] && continue
    expected=$((expected + 1))
    if grep -a -q -E "^PASS   : TestEndToEnd::$f\(" "$outputs"; then
        ran=$((ran + 1))
    else
        missing+=("$f")
    fi
done
[ ${#missing[@]} -eq 0 ] || fail "$ran of the harness's $expected scenarios ran and passed; not: ${missing[*]}"

# The other end-to-end tests: each must have passed in one of the runs.
mapfile -t listed < <(ctest --test-dir "$build" -N -L e2e | sed -n 's/^ *Test *#[0-9]*: \([A-Za-z0-9_]*\)$/\1/p')
mapfile -t passed < <(awk '/^[0-9]+\/[0-9]+ Test: / { name = $3 } /^Test Passed\./ { print name }' "$outputs" | sort -u)
scripted=() failed=()
for t in "${listed[@]}"; do
    [ "$t" = install_check ] && continue
    [[ " ${functions[*]/#/e2e_} " == *" $t "* ]] && continue
    scripted+=("$t")
    [[ " ${passed[*]} " == *" $t "* ]] || failed+=("$t")
done
[ ${#failed[@]} -eq 0 ] || fail "scripted scenarios that did not pass: ${failed[*]}"

line="$ran of the $expected end-to-end scenarios the harness lists ran and passed"
[ ${#left[@]} -gt 0 ] && line+=" (${left[*]}: the package's, in the build that checks it)"
line+=", and ${#scripted[@]} scripted: ${scripted[*]}"
echo "$line" | tee "$counted"
