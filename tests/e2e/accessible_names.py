#!/usr/bin/env python3
"""End-to-end test of what a screen reader is told, read from the AT-SPI registry of a private
session bus (the accessibility bus is started by at-spi2-core's launcher on demand): the
application's name, the find bar's field and buttons, a download row's close button while the
download runs and once it is over, and the permission prompt.

Usage: accessible_names.py --program PATH accessible-names
Runs with an interpreter that has Debian's GObject introspection (python3-gi, gir1.2-atspi-2.0).
"""

import json
import os
import subprocess
import sys

import harness
from engine_defaults import Results, click, downloads_folder, keys
from harness import Failure, check, wait_for
from run_e2e import TITLE, run_cases
from wallet_service import WalletService

TREE_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_tree.py")


class SessionBus:
    """A session bus of the test's own, with the test's user folders, ended with the test."""

    def __init__(self, session):
        environment = session.profile.environment(session.display)
        self.process = session.children.start(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=environment,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.address = self.process.stdout.readline().decode().strip()
        check(self.address.startswith("unix:"), f"dbus-daemon gave no address ({self.address!r})")


def accessible_tree(bus, session, pid):
    """The program's application name and its [role, name, depth] nodes, or None before it has
    joined the registry."""
    environment = {**session.profile.environment(session.display), "DBUS_SESSION_BUS_ADDRESS": bus.address}
    try:
        result = subprocess.run([sys.executable, TREE_READER, str(pid)], env=environment, capture_output=True,
                                text=True, timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the AT-SPI registry did not answer within 30 s")
    check(result.returncode == 0, f"reading the accessible tree failed: {result.stderr}")
    return json.loads(result.stdout)


def named(tree, role, name):
    return tree is not None and any(node[0] == role and node[1] == name for node in tree["nodes"])


def case_accessible_names(session):
    bus = SessionBus(session)
    downloads_folder(session)
    service = WalletService("accessible.html")
    results = Results(service)
    try:
        # On the bus, with the bridge to the accessibility bus, as a desktop session has them.
        environment = {**session.profile.environment(session.display), "DBUS_SESSION_BUS_ADDRESS": bus.address}
        del environment["NO_AT_BRIDGE"]
        running = harness.RunningProgram(session.children, [session.program], environment)
        window = session.main_window(running)
        results.expect({"ready": True}, "the page")
        pid = running.pid
        tree = wait_for(lambda: accessible_tree(bus, session, pid), 30, "the program in the AT-SPI registry")
        check(tree["name"] == TITLE, f"the application is named {tree['name']!r}")

        keys(session, window, "ctrl+f")
        for role, name in [("text", "Find in page"), ("push button", "Previous match"),
                           ("push button", "Next match")]:
            check(named(tree := accessible_tree(bus, session, pid), role, name),
                  f"no {role} named {name!r} in the find bar: {tree['nodes']}")
        keys(session, window, "Escape")

        geometry = harness.window_geometry(session.display, window)
        # Left of the middle: the downloads panel lies over the bottom right of the page.
        click(session, window, geometry["width"] // 4, geometry["height"] // 4)
        wait_for(lambda: named(accessible_tree(bus, session, pid), "push button", "Cancel download"), 30,
                 "a running download's close button named \"Cancel download\"")
        service.release.set()
        tree = wait_for(lambda: (lambda t: t if named(t, "push button", "Clear") else None)(
            accessible_tree(bus, session, pid)), 30, "a finished download's close button named \"Clear\"")
        check(not named(tree, "push button", "Cancel download"), "the finished row still offers to cancel")

        click(session, window, geometry["width"] // 4, geometry["height"] * 3 // 4)
        question = "Allow http://localhost:8081 to show notifications?"
        tree = wait_for(lambda: (lambda t: t if named(t, "dialog", question) else None)(
            accessible_tree(bus, session, pid)), 30, f"the permission prompt as a dialog named {question!r}")
        alerts = [node for node in tree["nodes"] if node[0] == "alert"]
        check(not alerts, f"the prompt is still announced as an alert: {alerts}")
        keys(session, harness.find_window(session.display, "Permission request", running.pid), "alt+b")
        results.expect({"notification": "denied"}, "Block")
        session.close(running, window)
    finally:
        service.stop()



if __name__ == "__main__":
    sys.exit(run_cases({"accessible-names": case_accessible_names}))
