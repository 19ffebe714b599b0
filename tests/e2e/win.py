#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Wins a game through the accessibility bus alone, as a screen reader's user
# would where the compositor gives no input: opens the game, takes three
# credits, buys whenever the money pays the price and sells at a good price, until
# the tenth sale; presses OK on "Вы выиграли!", gives NAME to the name box
# and presses its OK, and waits for the record window.
# The empty name box has the focus, drawn, before the name is given.
# Usage: win.py PID NAME [TIMEOUT_S]
# Exits 0 once the record window shows NAME; non-zero, saying why, else.
import sys
import time

import pyatspi

from bus import alive, find, line_of, name_box, nodes, press, settle, state_of, win

pid, name = int(sys.argv[1]), sys.argv[2]
deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 150)


def say(text):
    print(f"win.py: {text}", flush=True)


box = win(pid, deadline)
say("ten sales")
ok = next((n for n in nodes(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON), None)
press(ok)
say("pressed OK on \"Вы выиграли!\"")

box = name_box(pid)
if box is None:
    sys.exit("win.py: no name box after \"Вы выиграли!\"")
line = line_of(box)
if line is None:
    sys.exit("win.py: the name box has no line to type in")


# Given once the empty line shows, as the player sees it, and its cursor has
# been asked where it stands: what drew it, and crashed Qt 6.4 on a seat
# without a keyboard.
until = time.monotonic() + 20
while not state_of(line, pyatspi.STATE_SHOWING):
    if time.monotonic() > until or not alive(pid):
        sys.exit("win.py: the name box's line never showed")
    settle(pid, until - time.monotonic())
say(f"the empty line's cursor stands at {line.queryText().getCharacterExtents(0, pyatspi.DESKTOP_COORDS)}")
if not alive(pid):
    sys.exit("win.py: the program ended as the name box showed")
line.queryEditableText().setTextContents(name)
text = line.queryText()
say(f"the name box holds {text.getText(0, text.characterCount)!r}")
buttons = [n for n in nodes(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON]
ok = next((b for b in buttons if b.name in ("OK", "&OK", "ОК")), buttons[0] if buttons else None)
if ok is None:
    sys.exit("win.py: the name box has no OK")
press(ok)
say(f"gave the name {name!r} and pressed OK")


def record_window(n):
    """waiting for the record window"""
    return n.getRole() == pyatspi.ROLE_FRAME and n.name.startswith("Рекордсмен")


window = find(pid, record_window, 20)
if window is None:
    sys.exit("win.py: no record window after the name box")
shown = [n.name.strip() for n in nodes(window) if n.getRole() == pyatspi.ROLE_LABEL]
if not shown or shown[0] != name:
    sys.exit(f"win.py: the record window shows {shown}, not {name!r}")
say(f"the record window shows {shown}")
