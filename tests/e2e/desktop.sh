# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# A desktop of a script's own, the one way the tests start one: sourced by
# bus-session.sh, native-wayland.sh and tests/by-hand/orca-check.sh, and run
# by the end-to-end harness (desktop.sh serve, at the end of this file): a
# private runtime folder, a session bus, an X server, a window manager and an
# accessibility bus, none shared with any other test. The caller defines
# fail() (print the reason, exit non-zero) before sourcing. Every server
# started here is remembered in desktop_pids and ended, last first, by
# desktop_stop, and dies with the shell that started it (setpriv
# --pdeathsig), however that shell ends.

desktop_pids=()
# Display numbers tried so far: each try takes the next.
desktop_tries=0

# Fails naming the first of the given programs that is not installed.
desktop_require() {
    local tool
    for tool in "$@"; do
        [ -x "$(command -v "$tool")" ] || fail "$tool is missing"
    done
}

# Fails unless the accessibility bus and its Python client are installed.
desktop_require_accessibility() {
    desktop_launcher >/dev/null ||
        fail "at-spi-bus-launcher is missing (at-spi2-core): no accessibility bus"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (python3-pyatspi)"
}

# The accessibility bus's launcher, where Debian keeps it.
desktop_launcher() {
    local launcher
    for launcher in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$launcher" ] && echo "$launcher" && return 0
    done
    return 1
}

# Makes a private runtime folder (from mktemp template $1 if given) in
# $runtime, removed when the script ends, and forgets every display and bus
# of the caller's session.
desktop_runtime() {
    runtime=$(mktemp -d ${1:+"$1"}) || fail "no temporary folder"
    chmod 700 "$runtime"
    # shellcheck disable=SC2064 # the folder is known now
    trap "rm -rf '$runtime'" EXIT
    export XDG_RUNTIME_DIR=$runtime
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# Runs the command on a session bus of its own, which ends with it.
desktop_session() {
    dbus-run-session -- "$@"
}

# Whether process $1 runs (a child that ended stays a zombie until waited for).
desktop_alive() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) && [ "${state#Z}" = "$state" ]
}

# Ends process $1: asked first, made to after five seconds.
desktop_end() {
    local _
    kill "$1" 2>/dev/null
    for _ in $(seq 50); do
        desktop_alive "$1" || break
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# Ends every process in desktop_pids, the last started first.
desktop_stop() {
    local i
    for ((i = ${#desktop_pids[@]} - 1; i >= 0; i--)); do
        desktop_end "${desktop_pids[i]}"
    done
    desktop_pids=()
}

# Whether the X server of display $1 answers a client, or turns it away in
# words of its own, as one that needs a cookie does.
desktop_answers() {
    local said
    said=$(xprop -root -display "$1" 2>&1 >/dev/null) || [[ $said == *"Authorization required"* ]]
}

# Starts a server that dies with this shell. Told to end, not killed: an X
# server killed leaves its socket and lock behind, and a socket of root's
# that no server holds keeps every other user's server off that number.
desktop_own() {
    setpriv --pdeathsig TERM -- "$@"
}

# The next display number to try whose socket and lock no one has left
# there, in $number.
desktop_next_number() {
    local _
    for _ in $(seq 800); do
        desktop_tries=$((desktop_tries + 1))
        number=$((100 + ($$ * 7 + desktop_tries * 13) % 800))
        [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || return 0
    done
    return 1
}

# Starts Xvfb on a display number of its own, which its lock file makes
# exclusive, and exports DISPLAY; the arguments go to Xvfb. Xvfb writes the
# number on -displayfd once it is ready; a number another server took is left
# for the next.
desktop_start_x() {
    local number server="" _
    for _ in $(seq 40); do
        desktop_next_number || break
        : > "$runtime/display"
        desktop_own Xvfb ":$number" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp "$@" \
            3> "$runtime/display" > "$runtime/Xvfb.log" 2>&1 &
        server=$!
        for _ in $(seq 400); do
            [ -s "$runtime/display" ] && break
            kill -0 $server 2>/dev/null || break
            sleep 0.05
        done
        # A server that got the lock while an ended one still holds the
        # display's socket says so, before it is ready, and clients would
        # reach the old one; one whose socket an ending server took away with
        # its own answers no client. Either is left for the next number.
        if [ -s "$runtime/display" ] && kill -0 $server 2>/dev/null; then
            DISPLAY=:$(head -n 1 "$runtime/display")
            export DISPLAY
            if ! grep -q "already running" "$runtime/Xvfb.log" &&
                desktop_answers "$DISPLAY"; then
                desktop_pids+=("$server")
                return 0
            fi
        fi
        kill $server 2>/dev/null
        wait $server 2>/dev/null
    done
    fail "no X server started"
}

# Starts openbox on $DISPLAY and waits until it manages the screen, for as
# long as it runs: on a loaded machine that took more than five seconds.
desktop_start_manager() {
    desktop_try_manager || fail "the window manager did not start on $DISPLAY: $(cat "$runtime/openbox.log")"
}

# Starts Xvfb and openbox on it. A server that another one, started at the
# same moment on the same number, took the display's socket from is not
# reached by openbox: both are ended and started again on another display.
desktop_start_managed_x() {
    desktop_start_managed_x_with
}

# The same, with arguments for Xvfb.
desktop_start_managed_x_with() {
    local _
    for _ in 1 2 3; do
        desktop_start_x "$@"
        desktop_try_manager && return 0
        echo "the window manager did not start on $DISPLAY: $(cat "$runtime/openbox.log");" \
             "trying another display" >&2
        desktop_end "${desktop_pids[-1]}"
        desktop_end "${desktop_pids[-2]}"
        desktop_pids=("${desktop_pids[@]:0:${#desktop_pids[@]}-2}")
    done
    fail "the window manager did not start"
}

# desktop_start_manager's start, which returns 1 rather than failing. Ready
# once openbox runs its start-up command, which it does when it has started
# (it names itself on the root window before that, and a window mapped in
# between was seen to stay unmapped), and for as long as it runs: on a
# loaded machine that took more than five seconds.
desktop_try_manager() {
    local manager ready=$runtime/openbox-ready _
    rm -f "$ready"
    desktop_own openbox --sm-disable --startup "touch $ready" > "$runtime/openbox.log" 2>&1 &
    manager=$!
    desktop_pids+=("$manager")
    for _ in $(seq 600); do
        [ -e "$ready" ] && return 0
        desktop_alive $manager || return 1
        sleep 0.05
    done
    return 1
}

# Starts the accessibility bus on the session bus and waits until it answers.
desktop_start_accessibility_bus() {
    local launcher _
    launcher=$(desktop_launcher) || fail "at-spi-bus-launcher is missing"
    desktop_own "$launcher" --launch-immediately > "$runtime/at-spi.log" 2>&1 &
    desktop_pids+=("$!")
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            > /dev/null 2>&1 && return 0
        sleep 0.1
    done
    fail "the accessibility bus did not start"
}

# Run rather than sourced, by the end-to-end harness:
#   desktop.sh serve RUNTIME [--bare] [XVFB_ARGUMENT...]
# starts Xvfb and openbox (only Xvfb with --bare) with RUNTIME for their
# files, says "DISPLAY=:N" once they are ready (or "FAIL: why"), and keeps
# them until its standard input ends, as it does when the harness ends.
if [ "${BASH_SOURCE[0]}" = "$0" ] && [ "${1:-}" = serve ]; then
    fail() { echo "FAIL: $*"; exit 1; }
    runtime=${2:?usage: desktop.sh serve RUNTIME [--bare] [XVFB_ARGUMENT...]}
    shift 2
    bare=
    [ "${1:-}" = --bare ] && { bare=yes; shift; }
    desktop_require Xvfb openbox xprop setpriv
    trap desktop_stop EXIT
    if [ -n "$bare" ]; then
        desktop_start_x "$@"
    else
        desktop_start_managed_x_with "$@"
    fi
    echo "DISPLAY=$DISPLAY"
    while read -r _; do :; done
fi
