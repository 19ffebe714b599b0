#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The closing summary of `make test`: every end-to-end scenario that passed only
# on a retry, in each build named.
# Usage: retried-summary.sh BUILD_DIR...
set -u
found=
for build in "$@"; do
    [ -s "$build/e2e-retried.txt" ] || continue
    [ -z "$found" ] && echo "!!! Scenarios that passed only on a retry:"
    found=yes
    sed "s|^|!!!   $build: |" "$build/e2e-retried.txt"
done
[ -z "$found" ] && echo "Every end-to-end scenario passed at its first run."
exit 0
