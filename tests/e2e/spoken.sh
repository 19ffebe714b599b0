#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs spoken.py against the program on an X server, a window manager, a
# session bus and an accessibility bus of its own, none shared with any other
# test.
# Usage: spoken.sh PROGRAM
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "${1:-}" != --inside ]; then
    program=${1:?usage: spoken.sh PROGRAM}
    for tool in Xvfb openbox xdotool xprop dbus-run-session /usr/bin/python3; do
        [ -x "$(command -v "$tool")" ] || fail "$tool is missing"
    done
    # The accessibility bus that the bus's service file starts, and its Python client.
    [ -x /usr/libexec/at-spi-bus-launcher ] || [ -x /usr/lib/at-spi2-core/at-spi-bus-launcher ] ||
        fail "at-spi-bus-launcher is missing (at-spi2-core): no accessibility bus"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (python3-pyatspi)"
    runtime=$(mktemp -d)
    chmod 700 "$runtime"
    trap 'rm -rf "$runtime"' EXIT
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
    export XDG_RUNTIME_DIR=$runtime HOME=$runtime XDG_DATA_HOME=$runtime/data \
        XDG_CONFIG_HOME=$runtime/config
    dbus-run-session -- "$0" --inside "$program" "$runtime" > "$runtime/session.log" 2>&1
    status=$?
    grep -E '^(OK|FAIL|spoken)' "$runtime/session.log" || true
    if [ $status -ne 0 ]; then
        echo "--- session log ---"; cat "$runtime/session.log"
        exit 1
    fi
    exit 0
fi

program=$2 runtime=$3
cd "$runtime" || fail "no runtime folder"
# A display number of its own, which Xvfb's lock file makes exclusive; Xvfb
# writes it on -displayfd once it is ready.
server=
for attempt in $(seq 40); do
    number=$(( 100 + ($$ * 7 + attempt * 13) % 800 ))
    exec 3> "$runtime/display"
    Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 2> "$runtime/Xvfb.log" &
    server=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$runtime/display" ] && break
        kill -0 $server 2>/dev/null || break
        sleep 0.05
    done
    if [ -s "$runtime/display" ] && kill -0 $server 2>/dev/null; then
        break
    fi
    wait $server 2>/dev/null
    server=
done
[ -n "$server" ] || fail "no X server started"
export DISPLAY=:$(head -n1 "$runtime/display")
openbox --sm-disable > "$runtime/openbox.log" 2>&1 &
manager=$!
trap 'kill $game $manager $server 2>/dev/null; wait 2>/dev/null' EXIT
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
done
sleep 0.5

# The Russian game, whatever the machine's language: the phrases are checked in Russian.
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" &
game=$!
/usr/bin/python3 "$here/spoken.py" $game
status=$?
kill -0 $game 2>/dev/null || fail "the program ended during the game"
exit $status
