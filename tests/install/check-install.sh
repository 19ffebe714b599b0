#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A fresh install into a temporary prefix: files, menu entry, icons, AppStream
# data, a staged install (DESTDIR) that gives the same tree, the record kept
# over a reinstall and an uninstall, and the installed program started through
# its launcher finding the record beside itself. With --package, instead, the
# Debian package: built in BUILD_DIR/deb (incrementally: tools/make-deb.sh
# makes an incremental package equal to a fresh one), checked by lintian,
# extracted and started as a player, and built again in an independent clone
# in another folder, which must give the same bytes.
# With --scenarios, it names the harness's scenarios it runs, one a line, and
# ends: those are left out of the e2e_ tests (tests/e2e/scenarios.cmake).
# Usage: check-install.sh BUILD_DIR E2E_TEST SOURCE_DIR [--package]
#        check-install.sh --scenarios
set -euo pipefail
# The scenarios of the harness that each part runs, against what it installed.
install_scenarios=(installedLauncherFindsItsRecord)
package_scenarios=(packagedProgramRunsForAPlayer)
if [ "${1:-}" = --scenarios ]; then
    printf '%s\n' "${install_scenarios[@]}" "${package_scenarios[@]}"
    exit 0
fi
build=$1 e2e=$2 source=$3 package=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=tests/install/gate.sh
. "$source/tests/install/gate.sh"
listed=${install_scenarios[*]}
[ "$package" = --package ] && listed=${package_scenarios[*]}
# appstreamcli validate, which must pass but for one warning: AppStream 1.0
# (Debian 13) warns "url-homepage-missing", and the project has no web address
# of its own to give, nor will it write an invented one. Any other warning or
# error fails, as does the validator's failing without naming an issue.
appstream_valid() {
    local out status=0 others
    out=$(appstreamcli validate --no-net --no-color "$1" 2>&1) || status=$?
    echo "$out"
    [ $status -eq 0 ] && return 0
    others=$(grep -E '^[EW]: ' <<< "$out" | grep -v -E '^W: [^ ]+: url-homepage-missing$' || true)
    [ -z "$others" ] && grep -q -E '^W: [^ ]+: url-homepage-missing$' <<< "$out" || return 1
    echo "(accepted: url-homepage-missing, as there is no project homepage)"
}
if [ "$package" != --package ]; then
    prefix=$work/prefix

    cmake --install "$build" --prefix "$prefix" >/dev/null
    manifest=$work/manifest.txt
    cp "$build/install_manifest.txt" "$manifest"

    program=$prefix/lib/torgovant/torgovant
    record=$prefix/lib/torgovant/ntgv.tgv
    entry=$prefix/share/applications/ru.torgovant.Torgovant.desktop
    [ -x "$program" ] || fail "no program at $program"
    [ -x "$prefix/bin/torgovant" ] || fail "no launcher in bin"
    cmp -s "$record" "$source/records/ntgv.tgv" || fail "the initial record is not beside the program"
    grep -qx "Exec=$prefix/bin/torgovant" "$entry" || fail "the menu entry does not start the launcher"
    desktop-file-validate "$entry" || fail "desktop-file-validate"
    appstream_valid "$prefix/share/metainfo/ru.torgovant.Torgovant.metainfo.xml" ||
        fail "appstreamcli validate"
    # A PNG's size, WIDTHxHEIGHT, from its header chunk: the signature, then IHDR first.
    png_size() {
        [ "$(od -An -tx1 -N16 "$1" | tr -d ' \n')" = 89504e470d0a1a0a0000000d49484452 ] || return 1
        od -An -tu1 -j16 -N8 "$1" |
            awk 'NF == 8 { printf "%dx%d", (($1 * 256 + $2) * 256 + $3) * 256 + $4, (($5 * 256 + $6) * 256 + $7) * 256 + $8 }'
    }
    for size in 16 22 24 32 48 64 128 256; do
        icon=$prefix/share/icons/hicolor/${size}x${size}/apps/torgovant.png
        [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "icon $size"
    done
    [ -s "$prefix/share/icons/hicolor/scalable/apps/torgovant.svg" ] || fail "no scalable icon"
    for page in man6/torgovant.6.gz ru/man6/torgovant.6.gz; do
        [ -s "$prefix/share/man/$page" ] || fail "no manual page $page"
    done
    echo "OK: files, menu entry and AppStream data"

    # Staged, the same tree lands under the stage: same files, same contents, same modes.
    stage=$work/stage
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    listing() { (cd "$1" && find . -printf '%p %y %m\n' | LC_ALL=C sort); }
    [ "$(listing "$prefix")" = "$(listing "$stage$prefix")" ] ||
        { diff <(listing "$prefix") <(listing "$stage$prefix") >&2; fail "the staged tree differs"; }
    diff -r "$prefix" "$stage$prefix" >&2 || fail "the staged files differ"
    outside=$(cd "$stage" && find . ! -type d | grep -v "^\.$prefix/" || true)
    [ -z "$outside" ] || fail "the staged install put files outside the prefix: $outside"
    echo "OK: a staged install gives the same tree"

    # The program starts through the launcher and reads the record beside itself.
    scenario "$e2e" "$listed" installedLauncherFindsItsRecord "the installed program" \
        TORGOVANT_INSTALLED_LAUNCHER="$prefix/bin/torgovant"
    echo "OK: the launcher finds the record"

    printf 'Holder\r\n 123\r\n' > "$record"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    DESTDIR=$stage cmake --install "$build" --prefix "$prefix" >/dev/null
    [ "$(cat "$record")" = "$(printf 'Holder\r\n 123\r\n')" ] || fail "a reinstall overwrote the record"
    "$source/dist/uninstall.sh" "$manifest" >/dev/null
    [ ! -e "$program" ] && [ ! -e "$entry" ] && [ ! -e "$prefix/bin/torgovant" ] || fail "uninstall left the program"
    [ "$(cat "$record")" = "$(printf 'Holder\r\n 123\r\n')" ] || fail "uninstall removed the record"
    echo "OK: reinstall and uninstall keep the record"

    all_ran "${install_scenarios[@]}"
    exit 0
fi
for tool in dpkg-deb lintian taskset; do
    command -v "$tool" >/dev/null || fail "$tool is missing: it builds and checks the package"
done
# The package's tree is the one `make test` has built already; the package of
# this checkout's files, whether committed or not.
env -u SOURCE_DATE_EPOCH "$source/tools/make-deb.sh" "$source" "$build/deb" "$work/out" >/dev/null
deb=$(ls "$work"/out/torgovant_*.deb)
# Lintian of Debian 13 runs appstreamcli validate-tree, whose AppStream 1.0
# fails on the one warning appstream_valid accepts (url-homepage-missing); that
# check judges the package's metadata below instead. Debian 12's lintian has no
# such tag, and refuses to suppress a tag it does not know.
suppressed=()
if lintian-explain-tags appstream-metadata-validation-failed 2>/dev/null | grep -q .; then
    suppressed=(--suppress-tags appstream-metadata-validation-failed)
fi
lintian --fail-on error,warning --pedantic "${suppressed[@]}" "$deb" > "$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian"; }
grep -v 'running with root privileges' "$work/lintian.log" || true
echo "OK: lintian passes $(basename "$deb")"

# Extracted where every user can reach it, and checked there.
chmod 755 "$work"
root=$work/root
dpkg-deb -x "$deb" "$root"
for path in usr/games/torgovant usr/lib/games/torgovant/torgovant; do
    [ -x "$root/$path" ] || fail "the package has no $path"
done
for path in usr/lib/games/torgovant/ntgv.tgv usr/share/doc/torgovant/copyright \
            usr/share/doc/torgovant/changelog.gz usr/share/man/man6/torgovant.6.gz \
            usr/share/man/ru/man6/torgovant.6.gz \
            usr/share/icons/hicolor/scalable/apps/torgovant.svg \
            usr/share/icons/hicolor/48x48/apps/torgovant.png; do
    [ -s "$root/$path" ] || fail "the package has no $path"
done
file -L "$root/usr/lib/games/torgovant/torgovant" | grep -q ', stripped' || fail "the program is not stripped"
dynamic=$(readelf -d "$root/usr/lib/games/torgovant/torgovant")
! grep -Eq '\((RPATH|RUNPATH)\)' <<< "$dynamic" ||
    fail "the packaged program has a search path: $(grep -E 'RPATH|RUNPATH' <<< "$dynamic")"
grep -qx 'Exec=/usr/games/torgovant' "$root/usr/share/applications/ru.torgovant.Torgovant.desktop" ||
    fail "the packaged menu entry does not start /usr/games/torgovant"
desktop-file-validate "$root/usr/share/applications/ru.torgovant.Torgovant.desktop" ||
    fail "desktop-file-validate of the package"
appstream_valid "$root/usr/share/metainfo/ru.torgovant.Torgovant.metainfo.xml" ||
    fail "appstreamcli validate of the package"
for page in man6/torgovant.6.gz ru/man6/torgovant.6.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$root/usr/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "the manual page $page renders with warnings: $warnings"
done
echo "OK: the package's layout, manual pages in English and Russian, and metadata"

scenario "$e2e" "$listed" packagedProgramRunsForAPlayer "the packaged program" \
    TORGOVANT_PACKAGED_COMMAND="$root/usr/games/torgovant"
echo "OK: the packaged program shows its menu and the shipped record to a player"
all_ran "${package_scenarios[@]}"

# Root stores a record as the packaged program would: the record tool, built
# in the package's tree from the package's library, beside the shipped seed.
cmake --build "$build/deb" --target record_tool >/dev/null
program_dir=$root/usr/lib/games/torgovant
cp "$build/deb/tests/programs/record_tool" "$program_dir/"
seed_before=$(sha256sum < "$program_dir/ntgv.tgv")
root_home=$work/root-home
mkdir -p "$root_home"
stored=$(HOME=$root_home XDG_DATA_HOME= "$program_dir/record_tool" store Root " 500")
[ "$stored" = "stored: " ] || fail "root's record was not stored: $stored"
[ "$(sha256sum < "$program_dir/ntgv.tgv")" = "$seed_before" ] || fail "root wrote the package's seed"
[ "$(cat "$root_home/.local/share/torgovant/ntgv.tgv")" = "$(printf 'Root\r\n 500\r\n')" ] ||
    fail "root's record is not in root's data folder"
echo "OK: root's record goes to root's data folder, the package's seed stays as shipped"

# The package again from an independent copy in another folder, its files
# dated apart, SOURCE_DATE_EPOCH left to its default (the commit's time, as
# above), under the settings varied() varies, against the one above. In a
# checkout with changes, the clone is given the same changes, so that the
# package compared is the working tree's; outside a git checkout, the tree is
# copied, less the builds in it. The copy is built in the same place within
# its tree (the relative paths between the build and the sources reach the
# program); when BUILD_DIR is not inside the checkout, a first copy is built
# in that place too. Never through ccache: each build compiles for itself.
checkout=
git -C "$source" rev-parse --verify -q HEAD >/dev/null && checkout=yes

# The files the comparison depends on: every file of the tree but the
# documents and the licence texts, with its mode, the check itself among
# them; outside a checkout, every file but those of the builds.
tree_files() {
    if [ -n "$checkout" ]; then
        git -C "$source" ls-files -z --cached --others --exclude-standard -- ':!:*.md' \
            ':!:LICENSES/' ':!:REUSE.toml' ':!:.gitignore' ':!:.clang-format'
    else
        (cd "$source" && find . -path ./.git -prune -o -path './build*' -prune -o -type f -print0)
    fi
}
package_sources() {
    tree_files | sort -zu |
        (cd "$source" && xargs -0 -r sh -c 'for f; do [ -f "$f" ] && stat -c "%a %n" "$f" && sha256sum "$f"; done' sh)
}
# A comparison that passed on this machine for the same files and the same
# installed packages is not made again, and the gate's summary says so, with
# the date of the one it trusts.
key=$({ package_sources; dpkg-query -W -f '${Package} ${Version} ${Architecture}\n'; } | sha256sum | cut -d' ' -f1)
compared=${TORGOVANT_COMPARED_PACKAGES:-${XDG_CACHE_HOME:-$HOME/.cache}/torgovant/compared-packages}
if [ -f "$compared/$key" ]; then
    note "the package's reproducibility was not compared now: the same sources and packages were" \
         "compared on $(cat "$compared/$key") (key $key in $compared; remove it to compare again)"
    exit 0
fi

repro=$(mktemp -d -p "$build" repro.XXXXXX)
trap 'rm -rf "$work" "$repro"' EXIT
changes=$work/changes.diff
if [ -n "$checkout" ]; then
    git -C "$source" diff --binary HEAD > "$changes"
    git -C "$source" ls-files -z --others --exclude-standard > "$work/untracked"
fi
# A copy of the tree in DEST: a clone of the commit with this checkout's
# changes and new files, or the files themselves.
copy_tree() {
    if [ -z "$checkout" ]; then
        mkdir -p "$1"
        tree_files | (cd "$source" && xargs -0 cp -a --parents -t "$1")
        return 0
    fi
    git clone -q "$source" "$1"
    [ -s "$changes" ] && git -C "$1" apply --binary "$changes"
    [ -s "$work/untracked" ] && (cd "$source" && xargs -0 cp -a --parents -t "$1" < "$work/untracked")
    return 0
}
copies=(second/elsewhere)
inside=$(realpath --relative-to="$source" "$build/deb")
if [ "${inside#../}" != "$inside" ]; then
    copies=(first second/elsewhere)
    inside=build-deb
    copy_tree "$repro/first"
fi
mkdir -p "$repro/second"
copy_tree "$repro/second/elsewhere"
find "$repro/second/elsewhere" -path '*/.git' -prune -o -exec touch -h -d '2001-02-03 04:05:06' {} +
for tree in "${copies[@]}"; do
    (
        cd "$repro/$tree" || exit 1
        build_it=(env -u LC_ALL -u SOURCE_DATE_EPOCH -u CMAKE_CXX_COMPILER_LAUNCHER
                  -u CMAKE_C_COMPILER_LAUNCHER tools/make-deb.sh . "$inside" out)
        if [ "$tree" = second/elsewhere ]; then
            varied "${build_it[@]}" >/dev/null
        else
            "${build_it[@]}" >/dev/null
        fi
    ) || fail "the package could not be built again in $tree"
done
first=$deb
[ ${#copies[@]} -eq 2 ] && first=$(ls "$repro"/first/out/torgovant_*.deb)
second=$(ls "$repro"/second/elsewhere/out/torgovant_*.deb)
what=$(git -C "$source" rev-parse --short HEAD 2>/dev/null || echo "the tree")
[ -s "$changes" ] || [ -s "$work/untracked" ] && what="$what with this checkout's changes"
cmp -s "$first" "$second" || {
    for deb in "$first" "$second"; do
        sha256sum "$deb"; ar tv "$deb"; dpkg-deb -c "$deb" | sort -k6 | md5sum
        mkdir -p "$deb.x"; dpkg-deb -x "$deb" "$deb.x"; (cd "$deb.x" && find . -type f -exec md5sum {} + | sort -k2)
    done >&2
    fail "two builds of $what give different packages"
}
sha=$(sha256sum < "$first" | cut -d' ' -f1)
mkdir -p "$compared"
echo "$what, $(date -u +%FT%TZ), sha256 $sha" > "$compared/$key.$$"
mv "$compared/$key.$$" "$compared/$key"
echo "OK: two builds of $what in two folders give the same package, sha256 $sha"
