#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The program natively on Wayland, with only WAYLAND_DISPLAY set: a weston of
# its own, a session bus and an accessibility bus of its own. The program, a
# copy in a folder of its own with a record any win beats, must run on Qt's
# Wayland platform, win a game, take a name in the name box, store it and show
# it in the record window, and end with status 0 when "Выход" is pressed. It
# is played through the accessibility bus, as a screen reader plays it, since
# the headless compositor's seat has no input devices (it offers no seat at
# all); with SEAT "keyboard" weston runs on an X server of its own instead,
# whose seat has a keyboard and a pointer.
# Usage: native-wayland.sh PROGRAM [headless|keyboard]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=desktop.sh
. "$here/desktop.sh"

if [ "${1:-}" != --inside ]; then
    program=${1:?usage: native-wayland.sh PROGRAM [headless|keyboard]} seat=${2:-headless}
    case $seat in
    headless) desktop_require weston dbus-run-session dbus-send /usr/bin/python3 ;;
    keyboard) desktop_require weston Xvfb dbus-run-session dbus-send /usr/bin/python3 ;;
    *) fail "no seat $seat: headless or keyboard" ;;
    esac
    desktop_require_accessibility
    desktop_runtime
    # weston's own desktop shell and input method, which offer text input
    # (zwp_text_input_manager_v1): Qt's Wayland platform then takes its input
    # context, which crashed Qt 6.4 on the seatless headless backend.
    printf "[core]\nidle-time=0\n" > "$runtime/weston.ini"
    # The game's own language, Russian, whatever the machine's: "Выход" is pressed by name.
    unset LANGUAGE LC_ALL LC_MESSAGES
    export LANG=C.UTF-8
    # A home, a data folder and a record of its own; any win beats its record.
    export HOME=$runtime XDG_DATA_HOME=$runtime/data XDG_CONFIG_HOME=$runtime/config
    mkdir -p "$runtime/game" && cp "$program" "$runtime/game/torgovant" || fail "cannot copy $program"
    printf 'Nobody\r\n-1000000\r\n' > "$runtime/game/ntgv.tgv"
    desktop_session "$0" --inside "$runtime/game/torgovant" "$runtime" "$seat" > "$runtime/session.log" 2>&1
    status=$?
    cat "$runtime/session.log" | grep -E '^(OK|FAIL|pressed|press.py|win.py)' || true
    if [ $status -ne 0 ]; then
        echo "--- session log ---"; cat "$runtime/session.log"
        echo "--- weston log ---"; cat "$runtime/weston.log" 2>/dev/null
        exit 1
    fi
    exit 0
fi

program=$2 runtime=$3 seat=$4
cd "$runtime" || fail "no runtime folder"
trap desktop_stop EXIT
desktop_start_accessibility_bus
backend=(--backend=headless-backend.so)
if [ "$seat" = keyboard ]; then
    desktop_start_x
    # In software: Xvfb has no GL for weston's own renderer.
    backend=(--backend=x11-backend.so --use-pixman)
fi
weston "${backend[@]}" --socket=wayland-0 -c "$runtime/weston.ini" --idle-time=0 \
    --log="$runtime/weston.log" &
compositor=$!
desktop_pids+=("$compositor")
for _ in $(seq 200); do
    [ -S "$runtime/wayland-0" ] && break
    kill -0 $compositor 2>/dev/null || fail "weston did not start"
    sleep 0.05
done
[ -S "$runtime/wayland-0" ] || fail "weston did not open its socket"

# The program sees only the Wayland display.
env -u DISPLAY WAYLAND_DISPLAY=wayland-0 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" &
game=$!
name="Hans Wayland"
/usr/bin/python3 "$here/win.py" $game "$name" 150 ||
    { wait_status=$(desktop_alive $game && echo "still running" || { wait $game; echo "status $?"; }); kill $game 2>/dev/null
      fail "could not win a game and store the name on the $seat seat (the program: $wait_status)"; }
record=$(od -An -c "$(dirname "$program")/ntgv.tgv" | tr -s ' ')
case $(head -c 14 "$(dirname "$program")/ntgv.tgv" | od -An -c | tr -s ' ') in
" H a n s W a y l a n d \r \n") echo "OK: the record holds the name typed: $record" ;;
*) fail "the record is not the name given: $record" ;;
esac
/usr/bin/python3 "$here/press.py" $game "Выход" wayland 20 || { kill $game; fail "could not press Выход"; }
for _ in $(seq 100); do
    kill -0 $game 2>/dev/null || break
    sleep 0.05
done
kill -0 $game 2>/dev/null && { kill $game; fail "the program did not end within 5 s of Выход"; }
wait $game
status=$?
[ $status -eq 0 ] || fail "the program ended with status $status"
echo "OK: the program ran on Wayland ($seat seat), stored a won record and ended with status 0 on Выход"
