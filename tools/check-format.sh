#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ source that git tracks in the current folder's tree differs
# from what the committed .clang-format makes of it, naming each place. Only
# the clang-format major version that .clang-format names can judge the tree:
# others format some places differently. Without that version the check is
# skipped, saying so, and the reason is added to the note file when one is named.
# Usage: tools/check-format.sh [--note FILE] [--fix]
set -euo pipefail
note= fix=
while [ $# -gt 0 ]; do
    case "$1" in
    --note) note=${2:?--note needs a file}; shift 2 ;;
    --fix) fix=1; shift ;;
    *) echo "usage: $0 [--note FILE] [--fix]" >&2; exit 2 ;;
    esac
done
[ -n "$note" ] && mkdir -p "$(dirname "$note")"
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || { echo "check-format: no C++ sources tracked here" >&2; exit 1; }
major=$(sed -n 's/^# Formatted with clang-format \([0-9][0-9]*\)\b.*/\1/p' .clang-format 2>/dev/null | head -n 1)
[ -n "$major" ] || { echo "check-format: .clang-format names no clang-format version" >&2; exit 1; }

major_of() { "$1" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9][0-9]*\)\..*/\1/p'; }
formatter= found=()
for candidate in "clang-format-$major" clang-format; do
    command -v "$candidate" >/dev/null || continue
    version=$(major_of "$candidate")
    if [ "$version" = "$major" ]; then
        formatter=$candidate
        break
    fi
    found+=("$candidate ${version:-of no known version}")
done
if [ -z "$formatter" ]; then
    reason="clang-format $major, which the tree is formatted with, is not installed"
    [ ${#found[@]} -gt 0 ] && reason+=" (there is only ${found[*]})"
    reason+=": the format check did not run"
    echo "check-format: SKIPPED: $reason" >&2
    [ -n "$note" ] && echo "$reason" >> "$note"
    [ -n "$fix" ] && exit 1
    exit 0
fi
if [ -n "$fix" ]; then
    exec "$formatter" -i "${sources[@]}"
fi
if ! "$formatter" --dry-run -Werror "${sources[@]}"; then
    echo "check-format: misformatted sources (make format rewrites them)" >&2
    exit 1
fi
