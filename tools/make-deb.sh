#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the install rules: a release build of the
# program alone, in Debian's layout for games, packaged by CPack.
# Usage: make-deb.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR
set -euo pipefail
source=$(cd "$1" && pwd) build=$2 output=$3
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DTORGOVANT_GAMES_LAYOUT=ON >/dev/null
cmake --build "$build"
(cd "$build" && cpack -G DEB -B "$PWD/package" >/dev/null)
mkdir -p "$output"
for deb in "$build"/package/*.deb; do
    cp "$deb" "$output/"
    echo "Built $output/$(basename "$deb")"
done
