#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program natively on Wayland, with only WAYLAND_DISPLAY set: a headless
# weston of its own, a session bus and an accessibility bus of its own. The
# program must run on Qt's Wayland platform, show its menu, and end with status
# 0 when "Выход" is pressed: through the accessibility bus, as a screen reader
# presses it, since a headless compositor has no input devices.
# Usage: native-wayland.sh PROGRAM
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=desktop.sh
. "$here/desktop.sh"

if [ "${1:-}" != --inside ]; then
    program=${1:?usage: native-wayland.sh PROGRAM}
    desktop_require weston dbus-run-session dbus-send /usr/bin/python3
    desktop_require_accessibility
    desktop_runtime
    printf '[core]\nshell=kiosk-shell.so\nidle-time=0\n[input-method]\npath=\n' > "$runtime/weston.ini"
    # The game's own language, Russian, whatever the machine's: "Выход" is pressed by name.
    unset LANGUAGE LC_ALL LC_MESSAGES
    export LANG=C.UTF-8
    desktop_session "$0" --inside "$program" "$runtime" > "$runtime/session.log" 2>&1
    status=$?
    cat "$runtime/session.log" | grep -E '^(OK|FAIL|pressed|press.py)' || true
    if [ $status -ne 0 ]; then
        echo "--- session log ---"; cat "$runtime/session.log"
        echo "--- weston log ---"; cat "$runtime/weston.log" 2>/dev/null
        exit 1
    fi
    exit 0
fi

program=$2 runtime=$3
cd "$runtime" || fail "no runtime folder"
trap desktop_stop EXIT
desktop_start_accessibility_bus
weston --backend=headless-backend.so --socket=wayland-0 -c "$runtime/weston.ini" --idle-time=0 \
    --log="$runtime/weston.log" &
compositor=$!
desktop_pids+=("$compositor")
for _ in $(seq 200); do
    [ -S "$runtime/wayland-0" ] && break
    kill -0 $compositor 2>/dev/null || fail "weston did not start"
    sleep 0.05
done
[ -S "$runtime/wayland-0" ] || fail "weston did not open its socket"

WAYLAND_DISPLAY=wayland-0 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
game=$!
/usr/bin/python3 "$here/press.py" $game "Выход" wayland 20 || { kill $game; fail "could not press Выход"; }
for _ in $(seq 100); do
    kill -0 $game 2>/dev/null || break
    sleep 0.05
done
kill -0 $game 2>/dev/null && { kill $game; fail "the program did not end within 5 s of Выход"; }
wait $game
status=$?
[ $status -eq 0 ] || fail "the program ended with status $status"
echo "OK: the program ran on Wayland and ended with status 0 on Выход"
