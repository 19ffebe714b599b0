# SPDX-License-Identifier: GPL-3.0-or-later
# The program's objects on the accessibility bus, for the scripts that drive
# it there (spoken.py, win.py).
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
