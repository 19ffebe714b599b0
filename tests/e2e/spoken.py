#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays a game from the keyboard and reads off the accessibility bus what a
# screen reader is given, as Orca takes it: every announcement (Qt 6.8 and
# later) and every notification that comes to show (Qt 6.4) is a phrase
# spoken, and the amount box is read by its runs of text
# attributes. Each credit, purchase and sale must be spoken once, with the
# figures the game window then shows; the state key speaks the whole state;
# the prices' jumps, the presses that change nothing and the investment (whose
# box speaks for it) speak nothing; the amount is one run of text at every
# offset, also after a box and after the window is activated again. The help
# window says its rules and its credit and the record window its holder and
# sum (in its name) as they open, from the menu and, after a won game, from
# the game; after the name box the focus goes to the record window without
# coming back to the game window, which Orca would read in between; the
# menu and the game window have frames of different names; and no window of
# the program is a dialog, which Orca would count at each focus.
# Usage: spoken.py PID (the program, showing its menu on $DISPLAY)
import re
import subprocess
import sys
import time

import pyatspi

import bus
from bus import NUMBER_FIELDS, application, frame_of, nodes, number_fields, sell_ten
from gi.repository import GLib

pid = int(sys.argv[1])
spoken = []
failures = []


def fail(message):
    failures.append(message)
    print(f"FAIL: {message}", flush=True)


def on_showing(event):
    if not event.detail1:
        return
    try:
        if (event.source.getRole() == pyatspi.ROLE_NOTIFICATION
                and event.source.get_process_id() == pid):
            spoken.append(event.source.name)
            print(f"spoken: {event.source.name}", flush=True)
    except Exception as error:  # an object gone meanwhile
        print(f"spoken.py: {error}", flush=True)


def on_announcement(event):
    # Qt 6.8 and later speak a phrase as an announcement, its text the event's data.
    try:
        if event.source.get_process_id() == pid:
            spoken.append(str(event.any_data))
            print(f"spoken: {event.any_data}", flush=True)
    except Exception as error:  # an object gone meanwhile
        print(f"spoken.py: {error}", flush=True)


moves = None  # where the focus went, once it is followed


def on_move(event):
    if moves is None or (event.type.startswith("object:state-changed") and not event.detail1):
        return
    try:
        if event.source.get_process_id() == pid:
            moves.append(f"{event.type} {event.source.getRoleName()} {event.source.name!r}")
            print(f"moved: {moves[-1]}", flush=True)
    except Exception as error:  # an object gone meanwhile
        print(f"spoken.py: {error}", flush=True)


def pump(seconds, until=None):
    """Runs the bus's events for up to `seconds`; true once `until` holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if until is not None and until():
            return True
        if time.monotonic() >= deadline:
            return until is None
        time.sleep(0.02)


def find(predicate, seconds=15):
    found = []

    def holds(node):
        try:
            return predicate(node)
        except Exception:  # an object gone meanwhile, as a phrase is a while after it is said
            return False

    def look():
        app = application(pid)
        if app is not None:
            found.extend(n for n in nodes(app) if holds(n))
        return bool(found)

    pump(seconds, look)
    return found[0] if found else None


def key(name, settle=0.4):
    subprocess.run(["xdotool", "key", name], check=True)
    pump(settle)


def answer(name, answered, seconds=10):
    """Strikes the key `name` at the box that has the focus until `answered()`
    holds, a second apart: a box takes no key in its first moment, as one
    meant for the box before it."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        subprocess.run(["xdotool", "key", name], check=True)
        if pump(1.0, answered):
            return True
    return False


def figure(description):
    """A number field's value, found by what its description says it holds."""
    node = find(lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.description == description)
    return node.name.strip()


def state_of(node, state):
    return node.getState().contains(state)


start = find(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Начать игру")
if start is None:
    sys.exit("spoken.py: the menu's button Начать игру is not on the bus")
# Only once the program is on the bus: Qt asks for the listeners as it joins,
# and one registered while it joins was seen to be missed.
pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
pyatspi.Registry.registerEventListener(on_announcement, "object:announcement")
pyatspi.Registry.registerEventListener(on_move, "window:activate", "object:state-changed:focused")
pump(0.5)
action = start.queryAction()
action.doAction(0)
amount = find(lambda n: n.getRole() == pyatspi.ROLE_TEXT and n.name == "Сумма для вложения в производство")
if amount is None:
    sys.exit("spoken.py: the game window's amount box is not on the bus")
if not pump(10, lambda: state_of(amount, pyatspi.STATE_FOCUSED)):
    sys.exit("spoken.py: the amount box never had the focus")
if "F5" not in amount.description:
    fail(f"the amount box's description does not name the state key: {amount.description!r}")

# The prices jump every 300 ms: nothing is spoken for them.
pump(1.5)
if spoken:
    fail(f"spoken with no action: {spoken}")
spoken.clear()


def expect_one(what, pattern):
    pump(2, lambda: len(spoken) >= 1)
    pump(0.5)
    if len(spoken) != 1 or not re.fullmatch(pattern, spoken[0]):
        fail(f"{what}: expected one phrase like {pattern!r}, got {spoken}")
        spoken.clear()
        return None
    print(f"OK: {what}: {spoken[0]}", flush=True)
    return spoken.pop()


# Three credits, from no money and no debt.
for n in (1, 2, 3):
    key("F2")
    money = 20000 * n
    expect_one(f"credit {n}", re.escape(f"Взят кредит 20000. Деньги {money}, долг {money}"))

# A purchase needs a price the money covers: F3 until one is bought. The
# presses that buy nothing speak nothing.
deadline = time.monotonic() + 90
while figure("Пакетов акций на руках") == "0" and time.monotonic() < deadline:
    before = len(spoken)
    key("F3", 0.25)
    if figure("Пакетов акций на руках") == "0" and len(spoken) != before:
        fail(f"a press that bought nothing spoke: {spoken[before:]}")
if figure("Пакетов акций на руках") != "1":
    sys.exit("spoken.py: no purchase in 90 s of presses")
money = figure("Деньги")
bought = expect_one("purchase", r"Куплен пакет за \d+\. Деньги " + money + ", акций 1")
if bought and int(re.search(r"за (\d+)", bought).group(1)) != 60000 - int(money):
    fail(f"the purchase's price is not what the money lost: {bought}")

# A sale needs a price above 0: F4 until the package is sold.
deadline = time.monotonic() + 30
while figure("Продано пакетов акций") == "0" and time.monotonic() < deadline:
    key("F4", 0.25)
money, debt = figure("Деньги"), figure("Долг")
repaid = r"Долг погашен\. " if debt == "0" else ""
debt_part = ", долг 0" if debt == "0" else ""
expect_one("sale", r"Продан пакет за \d+\. " + repaid + "Деньги " + money + debt_part +
           ", акций 0, продано 1")

# The state key, twice: spoken each time, and nothing changes.
state = (r"Деньги " + money + ", долг " + debt + r", акций 0, продано 1, "
         r"цена покупки \d+, цена продажи \d+, осталось секунд \d+")
for n in (1, 2):
    key("F5")
    expect_one(f"state key {n}", state)
if figure("Деньги") != money or figure("Продано пакетов акций") != "1":
    fail("the state key changed the game")


def check_one_run(when):
    text = amount.queryText()
    count = text.characterCount
    content = text.getText(0, count)
    runs = [text.getAttributeRun(offset, False)[1:] for offset in range(max(count, 1))]
    if count == 0 or any(tuple(run) != (0, count) for run in runs):
        fail(f"{when}: the amount {content!r} is not one run of text: {runs}")
    else:
        print(f"OK: {when}: the amount {content!r} is one run (0, {count}) at every offset",
              flush=True)


# The amount, typed, then after the investment's box, then after the window
# lost the keyboard and got it back.
subprocess.run(["xdotool", "type", "--delay", "50", "5000"], check=True)
pump(0.5)
check_one_run("typed")
key("Return", 1.0)
box = find(lambda n: n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and
           state_of(n, pyatspi.STATE_ACTIVE), 10)
if box is None:
    fail("the investment showed no box")
if not answer("Return", lambda: state_of(amount, pyatspi.STATE_FOCUSED)):
    fail("the amount box did not get the focus back after the box")
if spoken:
    fail(f"the investment spoke besides its box: {spoken}")
check_one_run("after the box")

# The windows shown: Qt keeps unmapped ones of the same name too, which no
# window manager activates (xdotool's --sync would wait for it in vain).
windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name",
                          "^Torgovant$"],
                         capture_output=True, text=True).stdout.split()
game = [w for w in windows if "657x305" in subprocess.run(
    ["xdotool", "getwindowgeometry", w], capture_output=True, text=True).stdout]
others = [w for w in windows if w not in game]
if not game or not others:
    fail(f"could not tell the game window from the menu among {windows}")
else:
    subprocess.run(["xdotool", "windowactivate", "--sync", others[0]], check=True)
    pump(0.5)
    subprocess.run(["xdotool", "windowactivate", "--sync", game[0]], check=True)
    if not pump(5, lambda: state_of(amount, pyatspi.STATE_FOCUSED)):
        fail("the amount box did not get the focus back with its window")
    check_one_run("after the window was activated again")


def no_dialogs(when):
    """Orca adds "N unfocused dialogs" to a frame's name for each dialog of the
    program: none of its windows is one."""
    app = application(pid)
    windows = [app.getChildAtIndex(i) for i in range(app.childCount)] if app else []
    roles = [w.getRoleName() for w in windows]
    if not windows or any(w.getRole() == pyatspi.ROLE_DIALOG for w in windows):
        fail(f"{when}: the program's windows are {roles}, among them a dialog")
    else:
        print(f"OK: {when}: no dialog among the windows {roles}", flush=True)


def open_from_menu(caption):
    """Presses the menu's button and gives the frame that then is active,
    whose name starts with the window's title."""
    button = find(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == caption)
    if button is None:
        sys.exit(f"spoken.py: the menu's button {caption} is not on the bus")
    button.queryAction().doAction(0)
    return find(lambda n: n.getRole() == pyatspi.ROLE_FRAME and n.name.startswith(caption)
                and state_of(n, pyatspi.STATE_ACTIVE), 10)


no_dialogs("the game window")

# The help window and the record window take no focus: what each shows is
# in what Orca reads of its frame, the help window's description after its
# title, the record window's name.
help_window = open_from_menu("Помощь")
if help_window is None:
    fail("the help window did not open as the active frame")
else:
    shown = [n.name for n in nodes(help_window) if n.getRole() == pyatspi.ROLE_LABEL]
    rules = [text for text in shown if text.startswith("Задача игры - за выделенное время")]
    credit = [text for text in shown if text.startswith("Разработка:")]
    if not rules or not credit or help_window.description != f"{rules[0]} {credit[0]}":
        fail(f"the help window's description {help_window.description!r} is not its rules "
             f"and credit among {shown}")
    else:
        print(f"OK: the help window says its rules, {len(rules[0])} characters, and "
              f"{credit[0]!r}", flush=True)

record_window = open_from_menu("Рекордсмен")
if record_window is None:
    fail("the record window did not open as the active frame")
else:
    shown = [n.name.strip() for n in nodes(record_window) if n.getRole() == pyatspi.ROLE_LABEL]
    if len(shown) != 2 or record_window.name != f"Рекордсмен. {shown[0]}: {shown[1]}":
        fail(f"the record window's name {record_window.name!r} "
             f"is not its title with its holder and sum {shown}")
    else:
        print(f"OK: the record window says {record_window.name!r}", flush=True)

if game:
    subprocess.run(["xdotool", "windowactivate", "--sync", game[0]], check=True)
    if not pump(5, lambda: state_of(amount, pyatspi.STATE_FOCUSED)):
        fail("the amount box did not get the focus back after the help and record windows")
    no_dialogs("the game window with the help and record windows open")


# The menu and the game window have one title: their frames' names tell them apart.
app = application(pid)
frames = {}
for i in range(app.childCount if app else 0):
    window = app.getChildAtIndex(i)
    if window is not None and window.getRole() == pyatspi.ROLE_FRAME:
        frames[window.name] = window
menu_frame = find(lambda n: n.getRole() == pyatspi.ROLE_FRAME and n.name.startswith("Torgovant")
                  and any(c.name == "Начать игру" for c in nodes(n)))
game_frame = amount.parent
while game_frame is not None and game_frame.getRole() != pyatspi.ROLE_FRAME:
    game_frame = game_frame.parent
if (menu_frame is None or game_frame is None or menu_frame.name == game_frame.name
        or not menu_frame.name.startswith("Torgovant") or not game_frame.name.startswith("Torgovant")):
    fail(f"the menu and the game window are not told apart: {list(frames)}")
else:
    print(f"OK: the menu is {menu_frame.name!r}, the game window {game_frame.name!r}", flush=True)


def close(title, size):
    if not bus.close(pid, title, size, lambda: pump(0.05)):
        sys.exit(f"spoken.py: could not close the window {title} of {size}")


# A won game that beats the record opens the record window, which then says
# the holder and sum just stored, as it does when opened from the menu. The
# game and record windows are closed first, so that both open afresh.
close("Рекордсмен", "658x50")
close("Torgovant", "657x305")
start.queryAction().doAction(0)
credit = find(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Взять кредит"
              and state_of(n, pyatspi.STATE_SHOWING))
buy = find(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Купить пакет акций"
           and state_of(n, pyatspi.STATE_SHOWING))
sell = find(lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Продать пакет акций"
            and state_of(n, pyatspi.STATE_SHOWING))
if None in (credit, buy, sell):
    sys.exit("spoken.py: the new game's actions are not on the bus")
for _ in range(3):
    credit.queryAction().doAction(0)
pump(0.5)
fields = number_fields(frame_of(credit))
if set(fields) != set(NUMBER_FIELDS):
    sys.exit(f"spoken.py: the new game's fields on the bus are {sorted(fields)}")
if sell_ten(fields, buy, sell, time.monotonic() + 120, lambda: pump(0.02)) < 10:
    sys.exit("spoken.py: no ten sales in 120 s")
won = find(lambda n: n.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
           and n.name == "Вы выиграли!" and state_of(n, pyatspi.STATE_ACTIVE), 10)
if won is None:
    sys.exit("spoken.py: no active box \"Вы выиграли!\" after the tenth sale")
answer("Return", lambda: find(lambda n: n.getRole() == pyatspi.ROLE_DIALOG
                              and n.name == "Введите имя", 0) is not None)
name_box = find(lambda n: n.getRole() == pyatspi.ROLE_DIALOG and n.name == "Введите имя"
                and state_of(n, pyatspi.STATE_ACTIVE), 10)
if name_box is None:
    sys.exit("spoken.py: no active name box after \"Вы выиграли!\"")
subprocess.run(["xdotool", "type", "--delay", "30", "Hans Peter"], check=True)
money = figure("Деньги")
spoken.clear()
moves = []
answer("Return", lambda: find(lambda n: n.getRole() == pyatspi.ROLE_FRAME
                              and n.name.startswith("Рекордсмен"), 0) is not None)
record_window = find(lambda n: n.getRole() == pyatspi.ROLE_FRAME
                     and n.name.startswith("Рекордсмен") and state_of(n, pyatspi.STATE_ACTIVE), 10)
if record_window is None:
    fail("the won record did not open the record window as the active frame")
elif record_window.name != f"Рекордсмен. Hans Peter: {money}":
    fail(f"the record window opened by the win says {record_window.name!r}, "
         f"not the holder and sum stored, {'Рекордсмен. Hans Peter: ' + money!r}")
else:
    print(f"OK: the record window opened by the win says {record_window.name!r}", flush=True)
pump(0.5)
back = [m for m in moves if "Torgovant" in m or "Сумма для вложения" in m]
if back:
    fail(f"after the name box the focus came back to the game window: {moves}")
elif not any("window:activate" in m and "Рекордсмен" in m for m in moves):
    fail(f"after the name box the record window was not activated: {moves}")
else:
    print(f"OK: after the name box the focus went to the record window alone: {moves}", flush=True)

pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
pyatspi.Registry.deregisterEventListener(on_announcement, "object:announcement")
pyatspi.Registry.deregisterEventListener(on_move, "window:activate", "object:state-changed:focused")
if failures:
    sys.exit(f"spoken.py: {len(failures)} failures")
print("OK: every phrase once, none for the prices, the amount one run", flush=True)
