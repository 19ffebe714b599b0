# SPDX-License-Identifier: GPL-3.0-or-later
# The program's objects on the accessibility bus, and a game won there, for
# the scripts that drive it (spoken.py, win.py).
import time

import pyatspi


def nodes(node):
    """`node` and every object below it; an object gone meanwhile ends its branch."""
    try:
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from nodes(child)
    except Exception:
        return


def application(pid):
    """The accessible application of the process `pid`, or None."""
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def press(node):
    """Presses the button `node` as a screen reader does."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)


def frame_of(node):
    """The window `node` is in, or None."""
    while node is not None and node.getRole() != pyatspi.ROLE_FRAME:
        node = node.parent
    return node


# The game window's number fields, by what their descriptions say they hold.
NUMBER_FIELDS = ("Деньги", "Пакетов акций на руках", "Продано пакетов акций",
                 "Цена покупки пакета акций", "Цена продажи пакета акций")
# Sold only at a price of the upper half, so that the money grows and soon
# pays every price: the game is won in seconds, not in minutes.
GOOD_SALE = 250000  # half the highest price the game gives


def number_fields(game):
    """The number fields of the game window `game`, found once: a walk of the
    whole tree at every look leaves most cheap prices unbought on a slow
    machine."""
    found = {}
    for n in nodes(game):
        try:
            if n.getRole() == pyatspi.ROLE_LABEL and n.description in NUMBER_FIELDS:
                found[n.description] = n
        except Exception:
            pass
    return found


def figures(fields):
    values = {}
    for description, n in fields.items():
        try:
            values[description] = float(n.name.strip() or 0)
        except Exception:
            pass
    return values


def sell_ten(fields, buy, sell, deadline, wait):
    """Buys whenever the money pays the price and sells at a good price, until
    the tenth sale or `deadline` (of time.monotonic()); `wait()` lets a moment
    pass between looks. Gives the sales made."""
    while True:
        f = figures(fields)
        sold = int(f.get("Продано пакетов акций", 0))
        if sold >= 10 or time.monotonic() > deadline:
            return sold
        if f.get("Пакетов акций на руках", 0) > 0:
            if f.get("Цена продажи пакета акций", 0) >= GOOD_SALE:
                press(sell)
        elif 0 < f.get("Цена покупки пакета акций", 1e9) <= f.get("Деньги", 0):
            press(buy)
        wait()
