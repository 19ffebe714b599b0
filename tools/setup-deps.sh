#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages a task needs, and only those that are missing.
# Usage: tools/setup-deps.sh run|check|test|deb
set -euo pipefail

# What the CMake configuration finds: Qt's Widgets and Test (qt6-base-dev, whose
# Gui needs libgl-dev's headers), the CMake side of Qt's translation tools
# (qt6-tools-dev) and the tools themselves (lupdate, lrelease: qt6-l10n-tools),
# and libxcb through pkg-config; what the program loads at run time: the X11
# and Wayland platforms, Qt's own Russian texts and a font with Arial's metrics.
run_pkgs=(cmake ninja-build g++ make pkg-config qt6-base-dev qt6-tools-dev qt6-l10n-tools
          qt6-qpa-plugins qt6-wayland qt6-translations-l10n libxcb1-dev libgl-dev fonts-liberation)
# The unit suites of `make check` also need the locale sources their Russian
# locale is made from, strace, which makes system calls of a store fail,
# man-db, which renders the manual pages, clang-format, whose gate the lint's
# own test tries, and uidmap, whose newuidmap gives a contributor who is not
# root the other users of the record suite in a user namespace.
check_pkgs=("${run_pkgs[@]}" locales strace man-db clang-format uidmap)
# The whole gate also needs the X server and window manager of the scenarios, the
# headless Wayland compositor with the accessibility bus that presses buttons
# there, the tools that drive and inspect them, the metadata validators,
# clang for the sanitizer and fuzzing build, what builds and checks the
# package, llvm, whose llvm-symbolizer names the functions in the sanitizers'
# reports (and so lets tests/lsan.supp name them), debootstrap, which makes
# the Debian 13 root of `make test-debian13`, and ccache, which keeps what the
# gate's builds compiled.
# Names without a version, so that one list serves every release that has them.
deb_pkgs=("${run_pkgs[@]}" dpkg-dev file)
test_pkgs=("${check_pkgs[@]}" dpkg-dev file xvfb xauth openbox xdotool x11-utils
           weston dbus at-spi2-core python3-pyatspi desktop-file-utils appstream clang
           llvm lintian debootstrap ccache)

# Whether apt knows a package that it could install.
offered() {
    apt-cache policy "$1" 2>/dev/null | grep -q '^  Candidate: [^(]'
}
# The sanitizers' and libFuzzer's run-time libraries of the default clang: the
# unversioned package where apt offers one, else the one of clang's version,
# as the clang package depends on it.
clang_runtime() {
    offered libclang-rt-dev && { echo libclang-rt-dev; return; }
    local version
    version=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
    if [ -n "$version" ] && offered "libclang-rt-$version-dev"; then
        echo "libclang-rt-$version-dev"
    else
        # Named as the newer releases name it: the installation says what is missing.
        echo libclang-rt-dev
    fi
}

case "${1:-run}" in
    run) wanted=("${run_pkgs[@]}") ;;
    check) wanted=("${check_pkgs[@]}") ;;
    test) wanted=("${test_pkgs[@]}" "$(clang_runtime)") ;;
    deb) wanted=("${deb_pkgs[@]}") ;;
    *) echo "usage: $0 run|check|test|deb" >&2; exit 2 ;;
esac

missing=()
for p in "${wanted[@]}"; do
    # "dpkg -s" also succeeds for a removed package whose configuration is kept: read its status.
    if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}; install them with your package manager." >&2
    exit 1
fi
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
