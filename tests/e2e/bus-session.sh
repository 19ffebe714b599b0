#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one of the scripts that play through the accessibility bus (spoken.py,
# twice.py) against the program on an X server, a window manager, a session
# bus and an accessibility bus of its own, none shared with any other test.
# The script is given the program's pid and its record file.
# Usage: bus-session.sh PROGRAM SCRIPT
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

# shellcheck source=desktop.sh
. "$here/desktop.sh"

if [ "${1:-}" != --inside ]; then
    program=${1:?usage: bus-session.sh PROGRAM SCRIPT} script=${2:?usage: bus-session.sh PROGRAM SCRIPT}
    [ -f "$here/$script" ] || fail "no script $here/$script"
    desktop_require Xvfb openbox xdotool xprop dbus-run-session dbus-send /usr/bin/python3
    desktop_require_accessibility
    desktop_runtime
    export HOME=$runtime XDG_DATA_HOME=$runtime/data XDG_CONFIG_HOME=$runtime/config
    # A copy in a folder of its own, with a record that the won game beats.
    mkdir -p "$runtime/game" && cp "$program" "$runtime/game/torgovant" || fail "cannot copy $program"
    printf 'Nobody\r\n 1\r\n' > "$runtime/game/ntgv.tgv"
    desktop_session "$0" --inside "$runtime/game/torgovant" "$runtime" "$script" > "$runtime/session.log" 2>&1
    status=$?
    grep -E '^(OK|FAIL|spoken|twice)' "$runtime/session.log" || true
    if [ $status -ne 0 ]; then
        echo "--- session log ---"; cat "$runtime/session.log"
        exit 1
    fi
    exit 0
fi

program=$2 runtime=$3 script=$4
cd "$runtime" || fail "no runtime folder"
trap desktop_stop EXIT
desktop_start_managed_x
desktop_start_accessibility_bus

# The Russian game, whatever the machine's language: the phrases are checked in Russian.
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$program" &
game=$!
desktop_pids+=("$game")
/usr/bin/python3 "$here/$script" $game "$runtime/game/ntgv.tgv"
status=$?
kill -0 $game 2>/dev/null || fail "the program ended during the game"
exit $status
