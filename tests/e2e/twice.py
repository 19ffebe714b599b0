#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A player who answers "Вы выиграли!" twice by reflex, with real input, in two
# won games: a double click on its OK, then Return struck twice. What was
# meant for the win box must not answer the name box that replaces it: the
# name box stays open and empty, and the name typed then is the record's.
# The games are won through the accessibility bus, which also tells where
# the OK is; every key and click is the X server's.
# Usage: twice.py PID RECORD (the program, showing its menu on $DISPLAY)
import subprocess
import sys
import time

import pyatspi

import bus
from bus import alive, find, line_of, name_box, nodes, state_of, win

pid, record = int(sys.argv[1]), sys.argv[2]


def say(text):
    print(f"twice.py: {text}", flush=True)


def xdotool(*words):
    subprocess.run(["xdotool", *words], check=True)


def active(box, seconds=20):
    """Waits until `box` is the active window."""
    until = time.monotonic() + seconds
    while not state_of(box, pyatspi.STATE_ACTIVE):
        if time.monotonic() > until or not alive(pid):
            return False
        bus.settle(pid, until - time.monotonic())
    return True


def record_window_shown():
    def holds(n):
        """waiting for the record window"""
        return n.getRole() == pyatspi.ROLE_FRAME and n.name.startswith("Рекордсмен")

    return find(pid, holds, 0) is not None


def name_then_stored(name, reflex):
    """Checks the name box the reflex left: open, empty, then taking `name`."""
    box = name_box(pid)
    if box is None:
        sys.exit(f"twice.py: {reflex} left no name box")
    line = line_of(box)
    if line is None or not active(box):
        sys.exit(f"twice.py: {reflex}: the name box has no line, or never had the focus")
    text = line.queryText()
    if text.getText(0, text.characterCount):
        sys.exit(f"twice.py: {reflex}: the name box holds {text.getText(0, -1)!r}")
    xdotool("type", "--delay", "30", name)
    # Return, again after a second without the record window: a box takes no
    # key in its first moment.
    until = time.monotonic() + 10
    while not record_window_shown():
        if time.monotonic() > until:
            sys.exit(f"twice.py: {reflex}: no record window after the name")
        xdotool("key", "Return")
        again = time.monotonic() + 1
        while not record_window_shown() and time.monotonic() < again:
            bus.settle(pid, again - time.monotonic())
    with open(record, "rb") as stored:
        holder = stored.read().split(b"\r\n")[0]
    if holder != name.encode("cp1251"):
        sys.exit(f"twice.py: {reflex}: the record holds the name {holder!r}, not {name!r}")
    say(f"OK: {reflex} on the win box left the name box open and empty; {name!r} stored")


def close(title, size):
    if not bus.close(pid, title, size, lambda: bus.settle(pid, 0.25)):
        sys.exit(f"twice.py: could not close the window {title} of {size}")


def twice(box, *answer):
    """Answers the win box `box` twice in a row, as the reflex does, again and
    again until the box takes the first: a box takes nothing in its first
    moment, which a player's hand comes after."""
    until = time.monotonic() + 20
    while find(pid, lambda n: n == box, 0) is not None or state_of(box, pyatspi.STATE_SHOWING):
        if time.monotonic() > until:
            sys.exit("twice.py: the win box took no answer")
        xdotool(*answer)
        gone = time.monotonic() + 1
        while state_of(box, pyatspi.STATE_SHOWING) and time.monotonic() < gone:
            bus.settle(pid, gone - time.monotonic())


def centre(node):
    x, y, width, height = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x + width // 2, y + height // 2


box = win(pid, time.monotonic() + 150)
if not active(box):
    sys.exit("twice.py: the win box never had the focus")
ok = next((n for n in nodes(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON), None)
x, y = centre(ok)
xdotool("mousemove", str(x), str(y))
twice(box, "click", "--repeat", "2", "--delay", "300", "1")
name_then_stored("Ann", "a double click")

# A game afresh, against a record any win beats again.
close("Рекордсмен", "658x50")
close("Torgovant", "657x305")
with open(record, "wb") as seed:
    seed.write(b"Nobody\r\n 1\r\n")
box = win(pid, time.monotonic() + 150)
if not active(box):
    sys.exit("twice.py: the second win box never had the focus")
twice(box, "key", "--delay", "200", "Return", "Return")
name_then_stored("Bob", "Return struck twice")
