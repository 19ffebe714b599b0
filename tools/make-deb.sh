#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the install rules: a release build of the
# program alone, in Debian's layout for games, packaged by CPack. The same
# commit gives the same bytes wherever and whenever it is built: every time
# stamp is SOURCE_DATE_EPOCH, by default the last commit's time (or, outside a
# git checkout, the date of dist/changelog's latest entry), no path of the
# build's own reaches the program, and the modes do not follow the umask.
# With --tree, the build alone, without the package (`make test` builds it
# before it tests anything).
# Usage: make-deb.sh [--tree] SOURCE_DIR BUILD_DIR [OUTPUT_DIR]
set -euo pipefail
# The modes of what CPack makes (the archive's members, the staged folders)
# come from the umask: one of our own, whatever the caller's.
umask 022
tree_only=
if [ "${1:-}" = --tree ]; then
    tree_only=yes
    shift
fi
source=$(cd "$1" && pwd) build=$2 output=${3:-}
if [ -z "$tree_only" ] && [ -z "$output" ]; then
    echo "usage: make-deb.sh [--tree] SOURCE_DIR BUILD_DIR [OUTPUT_DIR]" >&2
    exit 2
fi
mkdir -p "$build"
build=$(cd "$build" && pwd)
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null ||
        date -d "$(sed -n 's/^ -- .*>  //p' "$source/dist/changelog" | head -n 1)" +%s)
fi
export SOURCE_DATE_EPOCH
# rcc reads SOURCE_DATE_EPOCH itself, where Ninja cannot see it change: the
# resources of a tree built for another time are made again.
if [ "$(cat "$build/source-date-epoch" 2>/dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
    rm -rf "$build/.rcc"
    echo "$SOURCE_DATE_EPOCH" > "$build/source-date-epoch"
fi
# Inside the program, the folders it was built in read as ".".
prefix_maps="-ffile-prefix-map=$source=. -ffile-prefix-map=$build=."
cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DCMAKE_INSTALL_PREFIX=/usr -DTORGOVANT_GAMES_LAYOUT=ON \
    -DCMAKE_CXX_FLAGS="$prefix_maps" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}"
[ -z "$tree_only" ] || exit 0
# What CPack archives is staged afresh, so that no file of an earlier run stays.
rm -rf "$build/package"
(cd "$build" && cpack -G DEB -B "$build/package" >/dev/null)
mkdir -p "$output"
for deb in "$build"/package/*.deb; do
    cp "$deb" "$output/"
    echo "Built $output/$(basename "$deb")"
done
