# SPDX-License-Identifier: GPL-3.0-or-later
# The program's objects on the accessibility bus, and a game won there, for
# the scripts that drive it (spoken.py, win.py, twice.py).
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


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


def alive(pid):
    """Whether the process `pid` runs (a zombie does not)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(") ")[1][0] != "Z"
    except OSError:
        return False


# What can change what a script waits for: the program's objects coming and
# going, showing, taking the focus or changing their names (a price, a count),
# its windows opening and closing.
WAKING_EVENTS = ("object:children-changed", "object:state-changed",
                 "object:property-change:accessible-name", "window")
_events = 0
_ends = {}


def _heard(event):
    global _events
    _events += 1


def settle(pid, seconds):
    """Waits for the next event of the bus, the end of the process `pid`, or
    `seconds`, whichever comes first: the most a wait on what shows outside
    the bus (an X window, a file) is held."""
    if not _ends:
        pyatspi.Registry.registerEventListener(_heard, *WAKING_EVENTS)
    if pid not in _ends:
        try:
            _ends[pid] = os.pidfd_open(pid)
        except ProcessLookupError:
            return
    fired = {}

    def once(name):
        def fire(*_):
            fired[name] = True
            return False
        return fire

    sources = {"time": GLib.timeout_add(max(1, int(seconds * 1000)), once("time")),
               "end": GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, _ends[pid],
                                            GLib.IOCondition.IN, once("end"))}
    heard = _events
    context = GLib.MainContext.default()
    while not fired and _events == heard:
        context.iteration(True)
    for name, source in sources.items():
        if name not in fired:
            GLib.source_remove(source)


def find(pid, predicate, seconds=15):
    """The first object of the program `pid` that holds `predicate`, looked for
    for up to `seconds`, or None; ends the script if the program ends."""
    until = time.monotonic() + seconds
    while True:
        if not alive(pid):
            sys.exit(f"the program ended while {predicate.__doc__ or 'looking'}")
        app = application(pid)
        for node in nodes(app) if app is not None else ():
            try:
                if predicate(node):
                    return node
            except Exception:  # an object gone meanwhile
                pass
        if time.monotonic() > until:
            return None
        settle(pid, until - time.monotonic())


def button(pid, caption, seconds=15):
    """The program's button `caption`; ends the script if there is none."""

    def holds(n):
        return n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == caption

    holds.__doc__ = f"looking for the button {caption!r}"
    found = find(pid, holds, seconds)
    if found is None:
        sys.exit(f"no button {caption!r}")
    return found


def win(pid, deadline):
    """Opens a game from the menu and wins it: three credits, then buys and
    sells until the tenth sale. Gives the box "Вы выиграли!", unanswered."""
    press(button(pid, "Начать игру", 20))
    credit = button(pid, "Взять кредит")
    buy, sell = button(pid, "Купить пакет акций"), button(pid, "Продать пакет акций")
    for _ in range(3):
        press(credit)
    found = number_fields(frame_of(credit))
    if set(found) != set(NUMBER_FIELDS):
        sys.exit(f"the game window's fields on the bus are {sorted(found)}")

    def wait():
        if not alive(pid):
            sys.exit("the program ended during the game")
        settle(pid, 1)

    sold = sell_ten(found, buy, sell, deadline, wait)
    if sold < 10:
        sys.exit(f"{sold} sales when the time was up")

    def won(n):
        """waiting for the box "Вы выиграли!\""""
        return n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and n.name == "Вы выиграли!"

    box = find(pid, won, 20)
    if box is None:
        sys.exit("no box \"Вы выиграли!\" after the tenth sale")
    return box


def name_box(pid, seconds=20):
    """The name box "Введите имя", or None."""

    def holds(n):
        """waiting for the name box "Введите имя\""""
        return n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Введите имя"

    return find(pid, holds, seconds)


def line_of(box):
    """The line of input of the box `box`, or None."""
    return next((n for n in nodes(box) if n.getRole() == pyatspi.ROLE_TEXT and
                 n.getState().contains(pyatspi.STATE_EDITABLE)), None)


def state_of(node, state):
    try:
        return node.getState().contains(state)
    except Exception:
        return False


def close(pid, title, size, wait):
    """Closes the program's window of that title and size through the window
    manager, as its close box does, and waits (calling `wait` between looks)
    until it is gone. False when there is no such window."""

    def shown():
        return subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                               f"^{title}$"], capture_output=True, text=True).stdout.split()

    for window_id in shown():
        if size not in subprocess.run(["xdotool", "getwindowgeometry", window_id],
                                      capture_output=True, text=True).stdout:
            continue
        subprocess.run(["xdotool", "windowactivate", "--sync", window_id], check=True)
        active = subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                                text=True).stdout.strip()
        if active != window_id:
            continue
        subprocess.run(["xdotool", "key", "alt+F4"], check=True)
        until = time.monotonic() + 10
        while window_id in shown():
            if time.monotonic() > until:
                return False
            wait()
        return True
    return False
