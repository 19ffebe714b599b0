#!/usr/bin/env bash
# A fresh install into a temporary prefix: files, menu entry, icons, AppStream
# data, the record kept over a reinstall and an uninstall, and the installed
# program started through its launcher finding the record beside itself.
# Usage: check-install.sh BUILD_DIR E2E_TEST SOURCE_DIR
set -euo pipefail
build=$1 e2e=$2 source=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
manifest=$prefix/manifest.txt
cp "$build/install_manifest.txt" "$manifest"

program=$prefix/lib/torgovant/torgovant
record=$prefix/lib/torgovant/ntgv.tgv
entry=$prefix/share/applications/ru.torgovant.Torgovant.desktop
[ -x "$program" ] || fail "no program at $program"
[ -x "$prefix/bin/torgovant" ] || fail "no launcher in bin"
cmp -s "$record" "$source/assets/ntgv.tgv" || fail "the initial record is not beside the program"
grep -qx "Exec=$prefix/bin/torgovant" "$entry" || fail "the menu entry does not start the launcher"
desktop-file-validate "$entry" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/ru.torgovant.Torgovant.metainfo.xml" ||
    fail "appstreamcli validate"
for size in 16 22 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/torgovant.png
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $size"
done
echo "OK: files, menu entry and AppStream data"

# The program starts through the launcher and reads the record beside itself.
TORGOVANT_INSTALLED_LAUNCHER=$prefix/bin/torgovant "$e2e" installedLauncherFindsItsRecord > "$prefix/e2e.log" 2>&1 ||
    { cat "$prefix/e2e.log"; fail "the installed program"; }
grep -q '^PASS   : TestEndToEnd::installedLauncherFindsItsRecord()' "$prefix/e2e.log" ||
    { cat "$prefix/e2e.log"; fail "the launcher scenario did not run"; }
echo "OK: the launcher finds the record"

printf 'Holder\r\n 123\r\n' > "$record"
cmake --install "$build" --prefix "$prefix" >/dev/null
[ "$(cat "$record")" = "$(printf 'Holder\r\n 123\r\n')" ] || fail "a reinstall overwrote the record"
"$source/dist/uninstall.sh" "$manifest" >/dev/null
[ ! -e "$program" ] && [ ! -e "$entry" ] && [ ! -e "$prefix/bin/torgovant" ] || fail "uninstall left the program"
[ "$(cat "$record")" = "$(printf 'Holder\r\n 123\r\n')" ] || fail "uninstall removed the record"
echo "OK: reinstall and uninstall keep the record"
