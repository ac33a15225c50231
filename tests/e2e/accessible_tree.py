#!/usr/bin/python3
"""Prints, as one JSON object, the accessible tree that a process shows on the session bus's
accessibility bus: {"name": the application's name, "nodes": [[role, name, depth], ...]}.
Run with the Debian interpreter, whose GObject introspection reads the AT-SPI registry.

Usage: accessible_tree.py PID
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Deeper than the windows' widgets and the page's first levels, which is all the checks read.
MAX_DEPTH = 30


def nodes_of(accessible, depth, nodes):
    nodes.append([accessible.get_role_name(), accessible.get_name(), depth])
    if depth >= MAX_DEPTH:
        return
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            nodes_of(child, depth + 1, nodes)


def main():
    pid = int(sys.argv[1])
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None or application.get_process_id() != pid:
            continue
        nodes = []
        for child in range(application.get_child_count()):
            window = application.get_child_at_index(child)
            if window is not None:
                nodes_of(window, 0, nodes)
        print(json.dumps({"name": application.get_name(), "nodes": nodes}))
        return 0
    print(json.dumps(None))
    return 0


if __name__ == "__main__":
    sys.exit(main())
