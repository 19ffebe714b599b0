#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The format gate of `make lint` on a tree of its own: it passes a tracked
# source written as .clang-format has it, and fails, naming the file, once a
# tracked source is misformatted; without the clang-format version that the
# tree names it says it is skipped, and why.
# Usage: refuses-misformatted.sh SOURCE_DIR
set -euo pipefail
source=${1:?usage: refuses-misformatted.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v clang-format >/dev/null || fail "clang-format is missing"
installed=$(clang-format --version | sed -n 's/.*clang-format version \([0-9][0-9]*\)\..*/\1/p')
[ -n "$installed" ] || fail "clang-format names no version"

cd "$work"
git init -q .
# The gate is tried with the clang-format installed, whichever its version: the
# tree's own .clang-format names that one; these sources read alike in all.
sed "s/^# Formatted with clang-format [0-9]*/# Formatted with clang-format $installed/" \
    "$source/.clang-format" > .clang-format
grep -q "^# Formatted with clang-format $installed\b" .clang-format || fail ".clang-format names no version"
printf '// SPDX-License-Identifier: GPL-3.0-or-later\nint answer()\n{\n    return 42;\n}\n' > tidy.cpp
git add .clang-format tidy.cpp
"$source/tools/check-format.sh" > log 2>&1 || { cat log; fail "a well-formatted tree was refused"; }

printf 'int  misformatted( ){return 1;}\n' > untidy.h
"$source/tools/check-format.sh" > log 2>&1 || fail "an untracked file was checked"
git add untidy.h
if "$source/tools/check-format.sh" > log 2>&1; then
    fail "a misformatted source passed"
fi
grep -q "untidy.h" log || { cat log; fail "the misformatted source was not named"; }

# Without the version the tree names, the gate says so and leaves the reason in its note.
sed -i "s/^# Formatted with clang-format $installed/# Formatted with clang-format 1/" .clang-format
"$source/tools/check-format.sh" --note note > log 2>&1 || { cat log; fail "a missing version failed the tree"; }
grep -q "SKIPPED: .*clang-format 1, which the tree is formatted with, is not installed" log ||
    { cat log; fail "the skip was not said"; }
grep -q "clang-format 1, which" note || fail "the skip's reason is not in the note"
echo "OK: the format gate passes a tidy tree, refuses a misformatted source, and says when it cannot judge"
