#!/usr/bin/env python3
"""The window and its keys under a real Wayland compositor: sway, headless, run as an ordinary
user (the compositor refuses root). The window's app_id, title and size, keys typed into the
page (and F5), a window the page opens being a top-level window of its own, and one it sends to
another site going to the desktop's handler instead.

Usage: wayland.py --program PATH

Run by root, it runs in a user namespace of its own, mapped to an unprivileged user id, with its
own network, so the compositor runs as that user and the wallet's port is this test's alone; run
by an ordinary user, it gets its own network as the other cases do.
"""

import argparse
import ctypes
import glob
import json
import os
import shutil
import subprocess
import sys
import types

import harness
from harness import Failure, check, wait_for
from engine_defaults import Results, addresses_recorded
from run_e2e import HEIGHT, START_TIMEOUT, TITLE, WIDTH
from wallet_service import WalletService

APP_ID = "com.novra.wallet"
_MARK = "NOVRA_WAYLAND_NAMESPACE"
UNPRIVILEGED_ID = 1000
SWAY_CONFIG = """xwayland disable
output HEADLESS-1 resolution 1920x1080
# Windows keep the size they ask for, as on a desktop that does not tile.
for_window [app_id=".*"] floating enable
"""


def enter_namespace():
    """Re-runs this script as an unprivileged user id in a user and network namespace of its own,
    keeping the capabilities that bring the loopback interface up; they are dropped again
    before anything else starts."""
    if os.environ.get(_MARK):
        harness._bring_loopback_up()
        libc = ctypes.CDLL(None, use_errno=True)
        pr_cap_ambient, pr_cap_ambient_clear_all = 47, 4
        check(libc.prctl(pr_cap_ambient, pr_cap_ambient_clear_all, 0, 0, 0) == 0, "cannot drop capabilities")
        return
    if os.geteuid() != 0:
        # An ordinary user runs the compositor as itself. A user namespace of its own would show
        # root's files (/ among them) as nobody's, which the program refuses; the harness gets
        # the network without one.
        harness.enter_own_network()
        return
    os.environ[_MARK] = "1"
    unshare = shutil.which("unshare")
    check(unshare, "unshare is missing (util-linux)")
    os.execv(unshare, [unshare, "--user", f"--map-user={UNPRIVILEGED_ID}", f"--map-group={UNPRIVILEGED_ID}",
                       "--keep-caps", "--net", "--", sys.executable, *sys.argv])


class Compositor:
    def __init__(self, children, profile):
        config = os.path.join(profile.root, "sway.config")
        with open(config, "w") as config_file:
            config_file.write(SWAY_CONFIG)
        self.environment = {key: value for key, value in os.environ.items()
                            if key not in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK")}
        self.environment.update({"XDG_RUNTIME_DIR": profile.runtime_dir, "HOME": profile.home,
                                 "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
                                 "WLR_RENDERER": "pixman"})
        self._log = os.path.join(profile.root, "sway.log")
        with open(self._log, "w") as log:
            self.process = children.start(["sway", "-c", config], env=self.environment,
                                          stdout=subprocess.DEVNULL, stderr=log)
        runtime = profile.runtime_dir
        self.socket = wait_for(lambda: self._one(glob.glob(os.path.join(runtime, "sway-ipc.*.sock"))), 20,
                               "sway's control socket")
        self.display = os.path.basename(wait_for(
            lambda: self._one([p for p in glob.glob(os.path.join(runtime, "wayland-*")) if not p.endswith(".lock")]),
            20, "sway's Wayland socket"))

    def _one(self, paths):
        check(not harness.exited(self.process), f"sway ended: {open(self._log).read()}")
        return paths[0] if len(paths) == 1 else None

    def message(self, *arguments):
        result = subprocess.run(["swaymsg", "-s", self.socket, *arguments], capture_output=True, text=True,
                                timeout=20)
        check(result.returncode == 0, f"swaymsg {arguments}: {result.stderr}")
        return result.stdout

    def windows(self):
        """Every top-level window: (app_id, title, width, height, floating)."""
        found = []

        def visit(node, floating):
            if node.get("app_id") is not None:
                geometry = node.get("geometry", {})
                found.append((node["app_id"], node.get("name"), geometry.get("width"), geometry.get("height"),
                              floating))
            for child in node.get("nodes", []):
                visit(child, False)
            for child in node.get("floating_nodes", []):
                visit(child, True)
        visit(json.loads(self.message("-t", "get_tree")), False)
        return found

    def type(self, *arguments):
        # wtype sends a keymap of its own with each call; a key pressed at once after it was at
        # times lost, so the keys wait a moment for the keymap to be taken.
        result = subprocess.run(["wtype", "-s", "300", *arguments], env={**self.environment, "WAYLAND_DISPLAY": self.display},
                                capture_output=True, text=True, timeout=20)
        check(result.returncode == 0, f"wtype {arguments}: {result.stderr}")


def case_wayland(program):
    children = harness.Children()
    profile = harness.Profile()
    service = None
    try:
        compositor = Compositor(children, profile)
        service = WalletService("keys.html")
        results = Results(service)
        environment = profile.environment("")
        environment.pop("DISPLAY")
        opened = addresses_recorded(types.SimpleNamespace(profile=profile), ["http", "https"])
        environment.update({"GDK_BACKEND": "wayland", "WAYLAND_DISPLAY": compositor.display,
                            "NOVRA_TEST_OPENED_FILE": opened})
        running = harness.RunningProgram(children, [program], environment)

        def program_windows():
            check(running.alive(), f"the program ended\n{running.stderr()}")
            return [w for w in compositor.windows() if w[0] == APP_ID]
        main = wait_for(lambda: [w for w in program_windows() if w[1] == TITLE], START_TIMEOUT,
                        f"a window {TITLE!r} with app_id {APP_ID}")
        check(main == [(APP_ID, TITLE, WIDTH, HEIGHT, True)], f"the main window: {main}")
        results.expect({"loaded": "navigate"}, "the first load")

        # The page's autofocus field has the keyboard as soon as the window appears.
        compositor.type("first", "-k", "Return")
        results.expect({"typed": "first"}, "typing right after the start")
        compositor.type("-k", "F5")
        results.expect({"loaded": "reload"}, "F5 reloading the page")

        # A window the page opens is a top-level window of its own, of the page's size.
        compositor.type("popup", "-k", "Return")
        results.expect({"popup": "keys"}, "the popup's page")
        popup = wait_for(lambda: [w for w in program_windows() if w[1] == "Popup keys"], 20, "the popup's window")
        check(popup == [(APP_ID, "Popup keys", 500, 400, True)], f"the popup window: {popup}")
        check(len(program_windows()) == 2, f"windows of the program: {program_windows()}")

        # A window the page sends to another site goes to the desktop's handler, started with
        # the compositor's activation token, and closes.
        compositor.message(f'[app_id="{APP_ID}" title="^{TITLE}$"]', "focus")
        compositor.type("elsewhere", "-k", "Return")
        elsewhere = "http://127.0.0.1:8081/pages/leave_other.html?route=wayland"
        wait_for(lambda: os.path.exists(opened) and elsewhere in open(opened).read().split(), 20,
                 "the other site handed to the desktop")
        wait_for(lambda: len(program_windows()) == 2, 20, "the window sent elsewhere closed")
        results.expect_none("the other site's page running in the program", quiet=1.0)

        compositor.message(f'[app_id="{APP_ID}" title="^{TITLE}$"]', "kill")
        status = running.wait(timeout=20)
        check(status == 0, f"exit status after closing the window: {status}\n{running.stderr()}")
    finally:
        if service is not None:
            service.stop()
        children.end_all()
        profile.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    arguments = parser.parse_args()
    try:
        enter_namespace()
        case_wayland(os.path.abspath(arguments.program))
    except Failure as failure:
        print(f"FAIL wayland: {failure}", file=sys.stderr)
        return 1
    print("PASS wayland")
    return 0


if __name__ == "__main__":
    sys.exit(main())
