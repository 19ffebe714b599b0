#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The format gate of `make lint` on a tree of its own: it passes a tracked
# source written as .clang-format has it, and fails, naming the file, once a
# tracked source is misformatted.
# Usage: refuses-misformatted.sh SOURCE_DIR
set -euo pipefail
source=${1:?usage: refuses-misformatted.sh SOURCE_DIR}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$work"
git init -q .
cp "$source/.clang-format" .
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
echo "OK: the format gate passes a tidy tree and refuses a misformatted source"
