#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Each translation holds exactly the texts of the sources, as the target
# update_translations leaves it: a text added, changed or removed in the
# sources and not yet brought into the translation fails here.
# Usage: current.sh LUPDATE SOURCE_DIR TS_FILE... -- LUPDATE_OPTION... -- SOURCE...
set -euo pipefail
lupdate=$1 source=$2
shift 2
translations=()
while [ "$1" != -- ]; do translations+=("$1"); shift; done
shift
options=()
while [ "$1" != -- ]; do options+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$source"
status=0
for translation in "${translations[@]}"; do
    copy=$work/$(basename "$translation")
    cp "$translation" "$copy"
    "$lupdate" -silent "${options[@]}" "$@" -ts "$copy"
    if ! cmp -s "$translation" "$copy"; then
        diff -u "$translation" "$copy" >&2 || true
        echo "FAIL: $translation differs from the sources' texts;" \
             "cmake --build build --target update_translations, then translate what is new" >&2
        status=1
    fi
done
[ $status -eq 0 ] && echo "OK: ${translations[*]} hold the sources' texts"
exit $status
