#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays a few actions of the game under the Orca screen reader and prints what
# Orca spoke. Everything runs in a session of its own: an X server (Xvfb), a
# window manager (openbox), a session bus, an accessibility bus, a
# speech-dispatcher whose only voice writes the text to a file (no sound card
# is needed) and Orca with its debug log. The keys are real X key presses
# (xdotool): Space on the menu's focused "Начать игру", then in the game
# window F2 (credit) three times, F3 (buy) until a purchase is made, F4
# (sell), 5000 typed into the amount box and Return (invest), whose box is
# closed with Return (Orca reads the amount box again), and F5 (state).
# Usage: orca-check.sh PROGRAM [ARGS...]
# Environment: ORCA_CHECK_KEYS  the keys pressed in the game window, as xdotool
#                               names them (default "F2 F2 F2 F3+ F4 5 0 0 0
#                               Return Return F5"); KEY+ is pressed until
#                               something else than its name is spoken;
#                               "win" buys and sells until the game is won
#              ORCA_CHECK_LOG   a file to keep Orca's whole debug log in
# Installs orca, speech-dispatcher and the session's tools when missing.
set -uo pipefail
self=$(realpath -- "$0")
fail() { echo "orca-check: $*" >&2; exit 1; }
# shellcheck source=../e2e/desktop.sh
. "$(dirname "$self")/../e2e/desktop.sh"

# Every utterance in Orca's debug log is a line "SPEECH OUTPUT: 'text'",
# followed by the voice; this keeps the "SPEECH OUTPUT: 'text'" part.
spoken_lines() {
    grep -a "SPEECH OUTPUT: '" "$1" | sed -E "s/^[0-9:.]+ - //; s/ ?(voice=[a-z]+)?\{'.*\}\$//"
}

case "${1:-}" in
--session) stage=session ;;
--inside) stage=inside ;;
'' | -*) echo "usage: $0 PROGRAM [ARGS...]" >&2; exit 2 ;;
*) stage=outer ;;
esac

if [ $stage = outer ]; then
    program=$(command -v -- "$1") || fail "no program $1"
    program=$(realpath -- "$program")
    shift
    # x11-utils: xprop, by which the window manager is seen to have started.
    pkgs=(orca speech-dispatcher espeak-ng at-spi2-core python3-pyatspi dbus xvfb openbox xdotool
          x11-utils util-linux procps)
    missing=()
    for p in "${pkgs[@]}"; do
        # "dpkg -s" also succeeds for a removed package whose configuration is kept: read its status.
        if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        command -v apt-get >/dev/null || fail "missing packages: ${missing[*]}"
        sudo=()
        [ "$(id -u)" -ne 0 ] && sudo=(sudo)
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        "${sudo[@]}" apt-get update -qq
        "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" \
            || fail "could not install ${missing[*]}"
    fi

    desktop_runtime /tmp/orca-check.XXXXXX
    # Orca refuses to start while another Orca of this user runs anywhere, and
    # its --replace would kill that one: a player's own screen reader. A
    # process namespace of our own hides it; it also ends everything started
    # in it when the session ends.
    wrap=()
    if [ -n "$(pgrep -u "$(id -u)" -x orca)" ] || [ -n "${ORCA_CHECK_UNSHARE:-}" ]; then
        if [ "$(id -u)" -eq 0 ]; then
            wrap=(unshare --pid --fork --mount-proc)
        else
            wrap=(unshare --user --map-current-user --pid --fork --mount-proc)
        fi
        # In a chroot, whose root is no mount point, unshare cannot make the
        # mounts' propagation private: there it is left as it is.
        "${wrap[@]}" true 2>/dev/null || wrap+=(--propagation unchanged)
        "${wrap[@]}" true 2>/dev/null \
            || fail "another Orca runs for this user, and no process namespace can be made to hide it"
    fi
    mkdir -p "$runtime/home"
    export HOME=$runtime/home XDG_CONFIG_HOME=$runtime/home/.config \
        XDG_DATA_HOME=$runtime/home/.local/share XDG_CACHE_HOME=$runtime/home/.cache
    unset SPEECHD_ADDRESS SESSION_MANAGER
    "${wrap[@]}" "$self" --session "$runtime" "$program" "$@" > "$runtime/session.log" 2>&1
    status=$?
    [ -n "${ORCA_CHECK_LOG:-}" ] && [ -f "$runtime/orca.log" ] && cp "$runtime/orca.log" "$ORCA_CHECK_LOG"
    if [ -s "$runtime/spoken.txt" ]; then
        cat "$runtime/spoken.txt"
    fi
    if [ $status -ne 0 ]; then
        echo "--- session log ---"; cat "$runtime/session.log"
        if [ -f "$runtime/orca.log" ]; then
            echo "--- end of Orca's debug log ---"; tail -n 40 "$runtime/orca.log"
        fi
        exit 1
    fi
    exit 0
fi

if [ $stage = session ]; then
    runtime=$2
    shift 2
    trap desktop_stop EXIT
    desktop_start_x
    desktop_session "$self" --inside "$runtime" "$@"
    exit $?
fi

# --inside: on the session bus and the X display of this session alone.
runtime=$2
program=$3
shift 3
cd "$runtime" || fail "no runtime folder"
trap desktop_stop EXIT

desktop_start_manager
desktop_start_accessibility_bus

# speech-dispatcher with one output module: sd_generic, which runs a command
# per utterance; the command appends the text to a file. Its audio goes to
# libao's null driver.
mkdir -p "$runtime/speechd/modules" "$runtime/speechd-log"
printf 'default_driver=null\n' > "$HOME/.libao"
cat > "$runtime/speechd/speechd.conf" << EOF
LogLevel 3
AudioOutputMethod "libao"
AddModule "textfile" "sd_generic" "textfile.conf"
DefaultModule "textfile"
DefaultLanguage "ru"
EOF
cat > "$runtime/speechd/modules/textfile.conf" << EOF
GenericExecuteSynth "printf '%s\\\\n' \'\$DATA\' >> $runtime/speechd-text.txt"
GenericLanguage "ru" "ru" "utf-8"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "en-us" "en" "utf-8"
AddVoice "ru" "MALE1" "ru"
AddVoice "en" "MALE1" "en"
EOF
speech-dispatcher -s -t 0 -C "$runtime/speechd" -S "$runtime/speechd.sock" -L "$runtime/speechd-log" \
    > "$runtime/speechd.out" 2>&1 &
desktop_pids+=($!)
for _ in $(seq 100); do
    [ -S "$runtime/speechd.sock" ] && break
    sleep 0.1
done
[ -S "$runtime/speechd.sock" ] || fail "speech-dispatcher did not start"
export SPEECHD_ADDRESS=unix_socket:$runtime/speechd.sock

# Orca has settings of its own, without braille; it runs no first-start
# assistant (that is only "orca --setup"). Its debug log
# is written line by line, so that it can be read while Orca runs.
prefs=$XDG_DATA_HOME/orca
mkdir -p "$prefs"
cat > "$prefs/orca-customizations.py" << 'EOF'
import orca.debug
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
log=$runtime/orca.log
: > "$log"
orca --user-prefs="$prefs" --disable=braille --debug-file="$log" > "$runtime/orca.out" 2>&1 &
orca=$!
desktop_pids+=($orca)

# Waits until Orca has spoken a line matching $1 since line $2 of its log,
# 20 s at most, while Orca and process $3 (if given) run.
wait_spoken() {
    local _
    for _ in $(seq 200); do
        tail -n +"$(($2 + 1))" "$log" | grep -a "SPEECH OUTPUT: '" | grep -q -a -- "$1" && return 0
        desktop_alive $orca || return 1
        [ -z "${3:-}" ] || desktop_alive "$3" || return 1
        sleep 0.1
    done
    return 1
}
# Waits until Orca has spoken nothing new for 1.5 s (five at most).
settle() {
    local last now quiet=0 _
    last=$(grep -a -c "SPEECH OUTPUT: '" "$log")
    for _ in $(seq 50); do
        sleep 0.1
        now=$(grep -a -c "SPEECH OUTPUT: '" "$log")
        if [ "$now" = "$last" ]; then
            quiet=$((quiet + 1))
            [ $quiet -ge 15 ] && return
        else
            quiet=0
            last=$now
        fi
    done
}
mark=0
report() {
    local lines
    lines=$(wc -l < "$log")
    echo "== $1" >> "$runtime/spoken.txt"
    tail -n +"$((mark + 1))" "$log" | head -n "$((lines - mark))" > "$runtime/part.log"
    spoken_lines "$runtime/part.log" >> "$runtime/spoken.txt"
    mark=$lines
}

wait_spoken . 0 || fail "Orca spoke nothing at its start"
settle
report "Orca started"

# The Russian game, whatever the machine's language: the menu is waited for by its Russian name.
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=C.UTF-8 QT_QPA_PLATFORM=xcb "$program" "$@" \
    > "$runtime/program.log" 2>&1 &
game=$!
desktop_pids+=("$game")
wait_spoken "Начать игру" "$mark" $game || fail "Orca did not read the menu's \"Начать игру\""
settle
report "the menu"

xdotool key space
settle
report "Space on \"Начать игру\""
# A key written KEY+ is pressed again, up to 40 times, until Orca speaks
# something else than the key's name: F3+ buys once the price has come within
# the money. Orca 43 speaks the name with a space after it, Orca 48 without.
press() {
    local key=$1 name=${1%+} tries=1 try before
    [ "$name" != "$key" ] && tries=40
    for ((try = 1; try <= tries; try++)); do
        before=$(wc -l < "$log")
        xdotool key "$name"
        if [ $tries -gt 1 ]; then
            sleep 0.4
            tail -n +"$((before + 1))" "$log" > "$runtime/part.log"
            spoken_lines "$runtime/part.log" | grep -v -q -x -E "SPEECH OUTPUT: '$name ?'" && break
        fi
    done
    settle
    if [ $tries -gt 1 ]; then
        report "$name, pressed $((try > tries ? tries : try)) times"
    else
        report "$name"
    fi
}
# The word "win" buys and sells (F3+ F4) until Orca reads the box "Вы
# выиграли!", twenty rounds at most, and presses nothing in that box.
for key in ${ORCA_CHECK_KEYS:-F2 F2 F2 F3+ F4 5 0 0 0 Return Return F5}; do
    desktop_alive $game || fail "the program ended"
    if [ "$key" != win ]; then
        press "$key"
        continue
    fi
    start=$(wc -l < "$log")
    for ((round = 1; round <= 20; round++)); do
        press F3+
        press F4
        tail -n +"$((start + 1))" "$log" | grep -a "SPEECH OUTPUT: '" | grep -q -a "Вы выиграли" && break
        desktop_alive $game || fail "the program ended"
    done
    [ $round -le 20 ] || fail "no \"Вы выиграли!\" after 20 purchases and sales"
done

# Orca is asked to end while the program runs, whose events wake it: it acts on a
# signal only when an event from an application wakes it.
desktop_end $orca
report "Orca ended"
exit 0
