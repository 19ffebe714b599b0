# SPDX-License-Identifier: GPL-3.0-or-later
# What the install and package checks (check-install.sh) share with the
# gate's own tests (tests/gate/check-gate.sh), sourced by both: running the
# harness's scenarios, each of which must pass and not skip, and knowing that
# every one a part lists ran; the second package build's varied settings;
# and the note of a check not made now. Needs fail() from the one sourcing it.

# The line QtTest prints for a skipped test, as CMake knows it.
skip_line=${TORGOVANT_SKIP_LINE:?TORGOVANT_SKIP_LINE names no skip line}

ran=()
# Runs the scenario NAME of the harness HARNESS, which must be among the
# LISTED ones (a string of names), must pass and must not skip; WHAT says
# what it shows, and the arguments after it are the environment's changes.
scenario() {
    local harness=$1 listed=$2 name=$3 what=$4 log
    shift 4
    [[ " $listed " == *" $name "* ]] || fail "the scenario $name is not in this part's list"
    log=$(mktemp)
    env "$@" "$harness" "$name" > "$log" 2>&1 || { cat "$log"; rm -f "$log"; fail "$what"; }
    if grep -F -- "$skip_line" "$log" >/dev/null; then
        cat "$log"
        rm -f "$log"
        fail "the scenario $name skipped"
    fi
    grep -E '^(PASS|Totals)' "$log" || true
    rm -f "$log"
    ran+=("$name")
}

# Fails unless every scenario named has run.
all_ran() {
    local name
    for name in "$@"; do
        [[ " ${ran[*]} " == *" $name "* ]] || fail "the scenario $name is listed but never ran"
    done
}

# The processors this process may run on, one a line.
allowed_cpus() {
    local list part from to cpu
    list=$(taskset -pc $$ | sed 's/.*: *//')
    for part in ${list//,/ }; do
        from=${part%-*} to=${part#*-}
        for ((cpu = from; cpu <= to; cpu++)); do echo "$cpu"; done
    done
}

# Runs COMMAND... as the package's second build runs, varying what the
# reproducible-builds project's reprotest varies between its two builds,
# where it can here: the umask, the locale, the time zone, the home folder
# (one that does not exist) and the processors the build sees and uses (half
# of those the caller allows, when it allows more than one).
varied() {
    local cpus
    mapfile -t cpus < <(allowed_cpus)
    local taken=("${cpus[@]}")
    [ ${#cpus[@]} -gt 1 ] && taken=("${cpus[@]:0:$(( ${#cpus[@]} / 2 ))}")
    (
        umask 0002
        env -u LC_ALL -u JOBS LANG=fr_CH.UTF-8 LANGUAGE=fr_CH:fr TZ=Etc/GMT-14 \
            HOME=/nonexistent/second-build \
            taskset -c "$(IFS=,; echo "${taken[*]}")" "$@"
    )
}

# Appends to the gate's notes (TORGOVANT_GATE_NOTES, which `make test`
# prints at its end) one line on a check that did not run now, and why.
note() {
    [ -n "${TORGOVANT_GATE_NOTES:-}" ] && echo "$*" >> "$TORGOVANT_GATE_NOTES"
    echo "NOTE: $*"
}
