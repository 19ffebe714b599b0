#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `make test` on Debian 13 (trixie): in a minimal root that debootstrap makes
# once under the build folder and keeps, a clean clone of this checkout's
# committed state, built and tested from nothing. The root's packages stay
# installed between runs, so a warm root downloads nothing again. Everything
# runs in a mount and process namespace of its own: the mounts into the root
# and every process started in it end with it, whatever way it ends.
# Usage: tools/test-debian13.sh ROOT_DIR [MAKE_ARGS...]
#        tools/test-debian13.sh ROOT_DIR --run COMMAND...   (any command in the root's clone)
# Needs root and debootstrap. The registry is this machine's own, read from its apt sources.
set -euo pipefail
fail() { echo "test-debian13: $*" >&2; exit 1; }
root=${1:?usage: test-debian13.sh ROOT_DIR [MAKE_ARGS...]}
shift
suite=trixie
source_dir=$(git -C "$(dirname "$0")" rev-parse --show-toplevel) || fail "not inside a git checkout"

if [ "${1:-}" = --inside ]; then
    # In the namespaces: the kernel's file systems into the root, then the clone's command.
    shift
    mount -t proc proc "$root/proc"
    mount -t sysfs sysfs "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
    env_args=(-i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
              LANG=C.UTF-8 TERM=dumb)
    [ -n "${JOBS:-}" ] && env_args+=("JOBS=$JOBS")
    status=0
    chroot "$root" env "${env_args[@]}" sh -c 'cd /work/torgovant && exec "$@"' sh "$@" || status=$?
    umount -R "$root/run" "$root/tmp" "$root/dev" "$root/sys" "$root/proc" 2>/dev/null || true
    exit $status
fi

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot and mounts)"
command -v debootstrap >/dev/null || fail "debootstrap is missing (tools/setup-deps.sh test installs it)"

# The registry this machine's apt reads its Debian packages from: the first
# URI of a source with the main component that is not the security archive.
mirror() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # deb822 stanzas, separated by empty lines.
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 uri = ""; types = ""; comps = ""
                 for (i = 1; i <= NF; i++) {
                     if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
                     if ($i ~ /^Types:/) types = $i
                     if ($i ~ /^Components:/) comps = $i
                 }
                 if (types ~ /[ \t]deb([ \t]|$)/ && comps ~ /[ \t]main([ \t]|$)/ && uri !~ /security/ && uri != "") { print uri; exit }
             }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk '$1 == "deb" && / main( |$)/ {
                 for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { if ($i !~ /security/) print $i; break }
             }' "$f"
    done
}
registry=$(mirror | head -n 1)
[ -n "$registry" ] || fail "no Debian registry in this machine's apt sources"

# The root is made once; a root whose making did not finish is made again.
ready=$root/.torgovant-root-ready
if [ ! -f "$ready" ]; then
    rm -rf "$root"
    mkdir -p "$root"
    echo "Making a minimal Debian 13 root in $root from $registry"
    debootstrap --variant=minbase --include=make,git,ca-certificates \
        --keyring=/usr/share/keyrings/debian-archive-keyring.gpg "$suite" "$root" "$registry" \
        > "$root.debootstrap.log" 2>&1 || { tail -n 20 "$root.debootstrap.log" >&2; fail "debootstrap failed"; }
    # Services installed into the root are not started: nothing runs there between runs.
    printf '#!/bin/sh\nexit 101\n' > "$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
    touch "$ready"
fi

# A clean clone of what is committed here, made afresh each run.
rm -rf "$root/work/torgovant"
mkdir -p "$root/work"
git clone -q --no-hardlinks "$source_dir" "$root/work/torgovant"
git -C "$root/work/torgovant" log -1 --format='Debian 13: testing %h %s'

if [ "${1:-}" = --run ]; then
    shift
    command=("$@")
else
    command=(make test "$@")
fi
exec unshare --mount --propagation private --pid --fork --kill-child "$0" "$root" --inside "${command[@]}"
