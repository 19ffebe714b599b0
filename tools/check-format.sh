#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a C++ source that git tracks in the current folder's tree differs
# from what the committed .clang-format makes of it, naming each place.
# Usage: tools/check-format.sh
set -euo pipefail
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || { echo "check-format: no C++ sources tracked here" >&2; exit 1; }
if ! clang-format --dry-run -Werror "${sources[@]}"; then
    echo "check-format: misformatted sources (make format rewrites them)" >&2
    exit 1
fi
