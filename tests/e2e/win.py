#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Wins a game through the accessibility bus alone, as a screen reader's user
# would where the compositor gives no input: opens the game, takes three
# credits, buys whenever the money pays the price and sells at a good price, until
# the tenth sale; presses OK on "Вы выиграли!", gives NAME to the name box
# and presses its OK, and waits for the record window.
# The empty name box is drawn a while before the name is given.
# Usage: win.py PID NAME [TIMEOUT_S]
# Exits 0 once the record window shows NAME; non-zero, saying why, else.
import sys
import time

import pyatspi

from bus import NUMBER_FIELDS, application, frame_of, nodes, number_fields, press, sell_ten

pid, name = int(sys.argv[1]), sys.argv[2]
deadline = time.monotonic() + (float(sys.argv[3]) if len(sys.argv) > 3 else 150)


def say(text):
    print(f"win.py: {text}", flush=True)


def alive():
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(") ")[1][0] != "Z"
    except OSError:
        return False


def find(predicate, seconds=15):
    """The first object of the program that holds `predicate`, or None."""
    until = min(deadline, time.monotonic() + seconds)
    while True:
        if not alive():
            sys.exit(f"win.py: the program ended while {predicate.__doc__ or 'looking'}")
        app = application(pid)
        for node in nodes(app) if app is not None else ():
            try:
                if predicate(node):
                    return node
            except Exception:  # an object gone meanwhile
                pass
        if time.monotonic() > until:
            return None
        time.sleep(0.05)


def button(caption, seconds=15):
    def holds(n):
        return n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == caption

    # What find() says it was doing, should the program end meanwhile.
    holds.__doc__ = f"looking for the button {caption!r}"
    found = find(holds, seconds)
    if found is None:
        sys.exit(f"win.py: no button {caption!r}")
    return found


press(button("Начать игру", 20))
credit = button("Взять кредит")
buy, sell = button("Купить пакет акций"), button("Продать пакет акций")
for _ in range(3):
    press(credit)
say("three credits taken")

found = number_fields(frame_of(credit))
if set(found) != set(NUMBER_FIELDS):
    sys.exit(f"win.py: the game window's fields on the bus are {sorted(found)}")


def wait():
    if not alive():
        sys.exit("win.py: the program ended during the game")
    time.sleep(0.02)


sold = sell_ten(found, buy, sell, deadline, wait)
if sold < 10:
    sys.exit(f"win.py: {sold} sales when the time was up")
say("ten sales")


def won(n):
    """waiting for the box "Вы выиграли!\""""
    return n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and n.name == "Вы выиграли!"


box = find(won, 20)
if box is None:
    sys.exit("win.py: no box \"Вы выиграли!\" after the tenth sale")
ok = next((n for n in nodes(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON), None)
press(ok)
say("pressed OK on \"Вы выиграли!\"")


def name_box(n):
    """waiting for the name box "Введите имя\""""
    return n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Введите имя"


box = find(name_box, 20)
if box is None:
    sys.exit("win.py: no name box after \"Вы выиграли!\"")
line = next((n for n in nodes(box) if n.getRole() == pyatspi.ROLE_TEXT and
             n.getState().contains(pyatspi.STATE_EDITABLE)), None)
if line is None:
    sys.exit("win.py: the name box has no line to type in")
# Let it paint, as the player sees it, before the name is given.
time.sleep(1)
if not alive():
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


window = find(record_window, 20)
if window is None:
    sys.exit("win.py: no record window after the name box")
shown = [n.name.strip() for n in nodes(window) if n.getRole() == pyatspi.ROLE_LABEL]
if not shown or shown[0] != name:
    sys.exit(f"win.py: the record window shows {shown}, not {name!r}")
say(f"the record window shows {shown}")
