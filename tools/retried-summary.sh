#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The closing summary of `make test`: every end-to-end scenario that passed only
# on a retry, in each build named, how many ran there, and what was skipped.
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
# What ran in each build, which fails the summary unless it is every
# scenario the harness lists, and the checks that could not run here, with
# their reasons.
status=0
for build in "$@"; do
    if [ ! -s "$build/e2e-ran.txt" ]; then
        echo "!!! $build: no count of the end-to-end scenarios that ran"
        status=1
    else
        sed "s|^|$build: |" "$build/e2e-ran.txt"
        grep -q '^!!!' "$build/e2e-ran.txt" && status=1
    fi
    [ -s "$build/skipped.txt" ] && sed "s|^|!!! SKIPPED: |" "$build/skipped.txt"
done
exit $status
