#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Presses a push button of a running program through the accessibility bus, as
# a screen reader does: the only way in where the compositor has no input.
# Usage: press.py PID BUTTON_NAME PLATFORM [TIMEOUT_S]
# Exits 0 once pressed; 2 when the button is not found in time; 3 when the
# program does not run on PLATFORM ("wayland" or "xcb").
import sys
import time

import pyatspi

pid, wanted, platform = int(sys.argv[1]), sys.argv[2], sys.argv[3]
deadline = time.monotonic() + (float(sys.argv[4]) if len(sys.argv) > 4 else 15)


def find(node):
    try:
        if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == wanted:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i))
            if found is not None:
                return found
    except Exception:
        pass
    return None


button = None
while button is None:
    for application in pyatspi.Registry.getDesktop(0):
        try:
            if application is not None and application.get_process_id() == pid:
                button = find(application)
        except Exception:
            pass
        if button is not None:
            break
    if button is None:
        if time.monotonic() > deadline:
            sys.exit(f"press.py: no button {wanted!r} in process {pid}")
        time.sleep(0.1)

with open(f"/proc/{pid}/maps") as maps:
    loaded = maps.read()
plugin = {"wayland": "libqwayland", "xcb": "libqxcb"}[platform]
if plugin not in loaded:
    print(f"press.py: process {pid} does not run on {platform}", file=sys.stderr)
    sys.exit(3)
if not button.getState().contains(pyatspi.STATE_SHOWING):
    sys.exit(f"press.py: the button {wanted!r} is not showing")
action = button.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
action.doAction(names.index("Press") if "Press" in names else 0)
print(f"pressed {wanted!r} of process {pid} on {platform}")
