#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages as the build makes them: each renders without a warning
# from man, and the translation has the same sections, entries and version as
# the first page.
# Usage: check-pages.sh PAGE TRANSLATED_PAGE...
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
first=$1
count() { grep -c "^\\.$1\\b" "$2" || true; }
title() { grep -m1 '^\.TH ' "$1" | sed 's/^\.TH [^ ]* [^ ]* "[^"]*" "\([^"]*\)".*/\1/'; }
for page in "$@"; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
    for macro in SH TP; do
        [ "$(count $macro "$page")" = "$(count $macro "$first")" ] ||
            fail "$page has $(count $macro "$page") .$macro where $first has $(count $macro "$first")"
    done
    [ "$(title "$page")" = "$(title "$first")" ] ||
        fail "$page names \"$(title "$page")\", $first \"$(title "$first")\""
done
echo "OK: $* render without warnings, with $(count SH "$first") sections each"
