#!/usr/bin/env python3
"""End-to-end tests of the real program under a virtual X display.

Usage: run_e2e.py --program PATH CASE      (CASE: window, bridge, sender, stale-channel, back-forward,
                                            message-text, module, no-service, close-at-start)
       run_e2e.py --dialog-probe PATH dialog

Each case starts its own Xvfb, its own wallet service and a fresh user profile, and ends
every process it started, also when a check fails. The main window's title and sizes come from
the build's record of it (NOVRA_MAIN_WINDOW_RECORD). `run_cases` is the command line of every
case script.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import harness
from harness import Failure, check, wait_for
from wallet_service import SilentPort, WalletService

MAIN_WINDOW = harness.main_window_record()
TITLE = MAIN_WINDOW["title"]
WIDTH, HEIGHT = MAIN_WINDOW["width"], MAIN_WINDOW["height"]
MIN_WIDTH, MIN_HEIGHT = MAIN_WINDOW["min_width"], MAIN_WINDOW["min_height"]
START_TIMEOUT = 60
RESULT_TIMEOUT = 60
QUIET_TIMEOUT = 5


class Session:
    """One test's display, processes and profile."""

    def __init__(self, program, dialog_probe=None):
        self.program = program
        self.dialog_probe = dialog_probe
        self.children = harness.Children()
        self.profile = harness.Profile()
        self.display = harness.VirtualDisplay(self.children).name
        self.latest = None

    def start(self, extra_environment=None):
        environment = self.profile.environment(self.display)
        environment.update(extra_environment or {})
        self.latest = harness.RunningProgram(self.children, [self.program, "--ignored-argument"], environment)
        return self.latest

    def main_window(self, running=None):
        """The main window of the given program (else of the one started last), found by its
        process id."""
        running = running or self.latest
        def shown():
            check(running.alive(), f"the program ended before showing its window\n{running.stderr()}")
            windows = harness.visible_windows(self.display, TITLE, running.pid)
            return windows[0] if len(windows) == 1 else None
        return wait_for(shown, START_TIMEOUT, f"the window {TITLE!r} of process {running.pid}")

    def first_report(self, service):
        """Starts the program on the service's page and waits for the page's first report."""
        running = self.start()
        window = self.main_window()
        try:
            results = service.next_result(RESULT_TIMEOUT, "the page's first report")
        except Failure as failure:
            raise Failure(f"{failure}\n{running.stderr()}") from None
        return running, window, results

    def close(self, running, window):
        harness.send_wm_delete(self.display, window)
        status = running.wait(timeout=20)
        check(status == 0, f"exit status after closing the window: {status}\n{running.stderr()}")

    def end(self):
        self.children.end_all()
        self.profile.cleanup()


def icon_expected(x, y):
    """The program icon: a diagonal blend from #00FFD1 to #A756F7 over x + y."""
    start, end = (0x00, 0xFF, 0xD1), (0xA7, 0x56, 0xF7)
    return [s + (e - s) * (x + y) / 510 for s, e in zip(start, end)]


def check_icon(display, window):
    icons = harness.window_icons(display, window)
    sizes = [(width, height) for width, height, _ in icons]
    check((256, 256) in sizes, f"_NET_WM_ICON sizes {sizes} lack 256x256")
    pixels = next(p for w, h, p in icons if (w, h) == (256, 256))
    check(len(pixels) == 256 * 256, f"_NET_WM_ICON holds {len(pixels)} pixels")
    for y in range(256):
        for x in range(256):
            argb = pixels[y * 256 + x]
            alpha, rgb = argb >> 24 & 0xFF, [argb >> 16 & 0xFF, argb >> 8 & 0xFF, argb & 0xFF]
            check(alpha == 255, f"icon pixel ({x},{y}) has alpha {alpha}")
            expected = icon_expected(x, y)
            check(all(abs(a - b) <= 1 for a, b in zip(rgb, expected)),
                  f"icon pixel ({x},{y}) is {rgb}, expected about {expected}")
    corners = [pixels[0] & 0xFFFFFF, pixels[-1] & 0xFFFFFF]
    check(corners == [0x00FFD1, 0xA756F7], f"icon corners {[hex(c) for c in corners]}")


def check_window(display, window):
    geometry = harness.window_geometry(display, window)
    check((geometry["width"], geometry["height"]) == (WIDTH, HEIGHT), f"window size {geometry}")
    centred = ((harness.SCREEN_WIDTH - WIDTH) // 2, (harness.SCREEN_HEIGHT - HEIGHT) // 2)
    check(abs(geometry["x"] - centred[0]) <= 1 and abs(geometry["y"] - centred[1]) <= 1,
          f"window at ({geometry['x']},{geometry['y']}), centred would be {centred}")
    properties = harness.window_properties(display, window, "WM_NAME", "_NET_WM_NAME", "WM_CLASS",
                                           "WM_NORMAL_HINTS")
    check(f'WM_NAME(STRING) = "{TITLE}"' in properties or f'WM_NAME(UTF8_STRING) = "{TITLE}"' in properties,
          f"WM_NAME:\n{properties}")
    check(f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"' in properties, f"_NET_WM_NAME:\n{properties}")
    check('WM_CLASS(STRING) = "com.novra.wallet", "com.novra.wallet"' in properties,
          f"WM_CLASS:\n{properties}")
    check(f"program specified minimum size: {MIN_WIDTH} by {MIN_HEIGHT}" in properties,
          f"WM_NORMAL_HINTS:\n{properties}")
    check_icon(display, window)


def case_window(session):
    """Title, size, position, minimum, icon and class; the data folder made on the first
    start and reused on the second; closing the window ends the program with status 0."""
    service = WalletService("cookie.html")
    try:
        check(not os.path.exists(session.profile.data_home), "the data home must not exist yet")
        running = session.start()
        window = session.main_window()
        check_window(session.display, window)
        first = service.next_result(RESULT_TIMEOUT, "the first start")
        check(first == {"cookie": ""}, f"first start found a cookie: {first}")
        folder = session.profile.data_folder
        check(os.path.isdir(folder), f"{folder} was not created")
        folder_identity = os.stat(folder).st_ino
        marker = os.path.join(folder, "left-by-the-test")
        open(marker, "w").close()
        session.close(running, window)

        running = session.start()
        window = session.main_window()
        second = service.next_result(RESULT_TIMEOUT, "the second start")
        check(second == {"cookie": "wallet_session=kept"}, f"the cookie did not survive a restart: {second}")
        check(os.stat(folder).st_ino == folder_identity and os.path.exists(marker),
              "the data folder was replaced on the second start")
        session.close(running, window)
        check(harness.visible_windows(session.display, TITLE) == [], "a window remained after the exit")
    finally:
        service.stop()


def case_bridge(session):
    """What a wallet page gets from the bridge and the own origin."""
    service = WalletService("probes.html")
    try:
        running, window, results = session.first_report(service)
        check("error" not in results, f"the probe page failed: {results}")
        expected = {
            "marker": True,
            "windowLabel": "main",
            "webviewLabel": "main",
            "setTitle": {"state": "rejected", "value": "Command plugin:window|set_title not allowed by ACL"},
            "greet": {"state": "rejected", "value": "Command greet not allowed by ACL"},
            "channelWithoutId": {"state": "rejected", "value": "missing channel id header"},
            "channelWithId": {"state": "rejected", "value": "data not found"},
            "ownOrigin": {"status": 200, "contentType": "text/html", "length": 417, "startsWithDoctype": True},
            "webgl": "255,0,0,255",
            "wrongKeyRequest": {"state": "pending"},
            "wrongKeyMessage": {"state": "pending"},
            "frame": {"marker": "undefined", "internals": "undefined", "channel": True, "replies": []},
            "ownOriginPost": 200,
            "oversizedCall": {"state": "rejected", "value": "call larger than 16 MiB"},
            "title": "wallet probes",
        }
        wrong = {key: (results.get(key), value) for key, value in expected.items() if results.get(key) != value}
        check(not wrong, "probe results differ (got, expected):\n" +
              "\n".join(f"  {key}: {pair[0]!r} != {pair[1]!r}" for key, pair in wrong.items()))
        # The page's own title does not rename the window.
        check(harness.visible_windows(session.display, TITLE) == [window], "the window title changed")
        mismatch_lines = [line for line in running.stderr().splitlines() if "wrong-key-from-page" in line]
        check(len(mismatch_lines) == 2, f"expected one stderr line per forged call:\n{running.stderr()}")
        frame_lines = [line for line in running.stderr().splitlines() if "forged-key-from-frame" in line]
        check(len(frame_lines) == 1, f"expected one stderr line for the frame's forged call:\n{running.stderr()}")
        session.close(running, window)
    finally:
        service.stop()


def case_sender(session):
    """A page that starts a navigation which its server redirects into the program's own
    origin, and calls while that navigation is pending, is still the remote page it is: its
    calls are refused, never looked up. (After the redirect the engine already names the own
    origin as the web view's address while the old page runs on.)"""
    service = WalletService("sender_race.html")
    try:
        running = session.start()
        window = session.main_window()
        results = []
        while not any("done" in result or "error" in result for result in results):
            # Once the race has begun, a quiet spell means the page is gone.
            result = service.wait_results(QUIET_TIMEOUT if results else RESULT_TIMEOUT)
            if result is None:
                break
            results.append(result)
        refusal = "Command greet not allowed by ACL"
        check({"before": refusal} in results, f"the first call was not refused as remote: {results}\n"
              f"{running.stderr()}")
        check("error" not in results[-1], f"the page failed: {results}")
        during = [result["during"] for result in results if "during" in result]
        check(during, f"no call made during the navigation was answered: {results}")
        check(all(reply == refusal for reply in during),
              f"a call made during the navigation was taken for the own origin's: {during}")
        session.close(running, window)
    finally:
        service.stop()


def case_stale_channel(session):
    """A popup that kept its opener's message channel and invoke key, after the main window has
    moved on to another page: its calls are never credited to that page, whose callbacks never
    run, while that page's own calls are answered."""
    service = WalletService("stale_opener.html")
    results = engine_results(service)
    try:
        running = session.start()
        window = session.main_window()
        results.expect({"opener": "ready", "key": True}, "the opener with its channel and key")
        harness.click(session.display, window, *harness.centre_in(session.display, window))
        results.expect_all([{"popup": "posted", "posted": 2},
                            {"target": "done", "ran": [], "own": "Command greet not allowed by ACL"}],
                           "the kept channel's calls and the next page")
        session.close(running, window)
    finally:
        service.stop()


def case_back_forward(session):
    """A page shown again by going back answers its calls as before, whether the engine
    restores it from its back-forward cache or loads it anew."""
    service = WalletService("back_forward.html")
    try:
        running, window, results = session.first_report(service)
        check(results.get("reply") == "Command greet not allowed by ACL", f"after going back: {results}")
        session.close(running, window)
    finally:
        service.stop()


def case_message_text(session):
    """Message text is read whole: a lone surrogate arrives as U+FFFD, and U+0000 anywhere is
    refused instead of cutting the message short."""
    service = WalletService("message_text.html")
    try:
        running, window, results = session.first_report(service)
        refusal = "error Command greet not allowed by ACL"
        expected = {"key": True, "loneSurrogate": refusal, "nulAfterTheEnd": "no reply", "nulInAString": "no reply",
                    "consoleErrors": ["message text holds U+0000"] * 2}
        check(results == expected, f"got {results}, expected {expected}")
        session.close(running, window)
    finally:
        service.stop()


def case_module(session):
    """The web-process module comes from the installed folder beside a program outside its
    build tree (never from the build tree), and a folder that someone else could have put a
    module into stops the program with a clear report."""
    module_name = "novra-page-bridge-module.so"
    build_tree = os.path.dirname(os.path.dirname(os.path.abspath(session.program)))
    built_module = os.path.join(build_tree, "lib", "novra-wallet", "web-extensions", module_name)
    root = tempfile.mkdtemp(prefix="novra-module-")
    try:
        program = os.path.join(root, "bin", "novra-wallet")
        folder = os.path.join(root, "lib", "novra-wallet", "web-extensions")
        os.makedirs(os.path.dirname(program))
        shutil.copy2(session.program, program)

        def layout(module=True, extra=None, mode=0o755, owner=None):
            shutil.rmtree(os.path.join(root, "lib"), ignore_errors=True)
            if not module:
                return True
            os.makedirs(folder)
            shutil.copy2(built_module, os.path.join(folder, module_name))
            if extra:
                shutil.copy2(built_module, os.path.join(folder, extra))
            os.chmod(folder, mode)
            if owner is not None:
                os.chown(folder, owner, -1)
            return True

        cases = [
            ("no module beside the program", dict(module=False), "No such file or directory"),
            ("a second module in the folder", dict(extra="planted.so"),
             "it holds planted.so beside the module; the module must be alone in its folder"),
            ("a folder others may write", dict(mode=0o777), "is writable by other users"),
            ("a folder of another user", dict(owner=65534), "is owned by user 65534"),
        ]
        environment = session.profile.environment(session.display)
        for what, arrangement, report in cases:
            try:
                layout(**arrangement)
            except OSError as error:  # a user namespace maps no other user to give the folder to
                print(f"note: skipped {what}: {error}", file=sys.stderr)
                continue
            try:
                result = subprocess.run([program], env=environment, capture_output=True, text=True, timeout=60)
            except subprocess.TimeoutExpired:
                raise Failure(f"{what}: the program ran on instead of stopping") from None
            check(result.returncode != 0 and "refusing the page bridge module folder" in result.stderr
                  and report in result.stderr, f"{what}: status {result.returncode}, stderr:\n{result.stderr}")

        # Installed as the package installs it, the program starts and its page has the bridge.
        layout()
        service = WalletService("stale_target.html")
        try:
            running = harness.RunningProgram(session.children, [program], environment)
            window = session.main_window(running)
            try:
                result = service.next_result(RESULT_TIMEOUT, "the installed program's page")
            except Failure as failure:
                raise Failure(f"{failure}\n{running.stderr()}") from None
            check(result == {"target": "done", "ran": [], "own": "Command greet not allowed by ACL"},
                  f"the installed program's page: {result}\n{running.stderr()}")
            session.close(running, window)
        finally:
            service.stop()
    finally:
        shutil.rmtree(root, ignore_errors=True)


def engine_results(service):
    from engine_defaults import Results
    return Results(service)


def case_no_service(session):
    """Nothing answers on the wallet's port: the engine shows its error page, the window stays, and
    the program does not come back to the address once a service is there."""
    port = SilentPort()
    try:
        running = session.start()
        window = session.main_window()
        wait_for(port.attempt_count, START_TIMEOUT, "the first load of the wallet address")
    finally:
        port.stop()  # from here on, connections are refused: no service at all
    time.sleep(5)
    check(running.alive(), f"the program ended without a wallet service\n{running.stderr()}")
    check(harness.window_geometry(session.display, window)["viewable"], "the window is no longer shown")
    service = WalletService("cookie.html")
    try:
        time.sleep(5)
        check(service.request_count() == 0, f"the program tried the address again: {service.requests}")
        check(running.alive(), "the program ended")
        session.close(running, window)
    finally:
        service.stop()


def case_close_at_start(session):
    """The window closed as soon as it shows, while the engine is still starting its first
    page: the program ends with status 0, as after any close."""
    running = session.start()
    window = session.main_window()
    session.close(running, window)


def case_dialog(session):
    """The missing-engine dialog: title, error icon type, modal; the link opens the default
    browser and leaves the dialog; Esc closes it."""
    opened = os.path.join(session.profile.root, "opened-addresses")
    browser = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_browser.sh")
    applications = os.path.join(session.profile.data_home, "applications")
    os.makedirs(applications)
    with open(os.path.join(applications, "novra-test-browser.desktop"), "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Test Browser\n"
                    f"Exec={browser} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
    os.makedirs(session.profile.config_home)
    with open(os.path.join(session.profile.config_home, "mimeapps.list"), "w") as associations:
        associations.write("[Default Applications]\nx-scheme-handler/https=novra-test-browser.desktop\n"
                           "x-scheme-handler/http=novra-test-browser.desktop\n")

    environment = session.profile.environment(session.display)
    environment["NOVRA_TEST_OPENED_FILE"] = opened
    running = harness.RunningProgram(session.children, [session.dialog_probe], environment)
    dialog = harness.find_window(session.display, "Error", running.pid, timeout=START_TIMEOUT)
    properties = harness.window_properties(session.display, dialog, "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                           "WM_TRANSIENT_FOR")
    check("_NET_WM_WINDOW_TYPE_DIALOG" in properties, f"not a dialog window:\n{properties}")
    check("_NET_WM_STATE_MODAL" in properties, f"the dialog is not modal:\n{properties}")
    check(len(harness.visible_windows(session.display, "Error")) == 1, "more than one dialog")

    # Focus the link (the first focusable element before the OK button) and follow it.
    display = session.display
    harness.focus_window(display, dialog)
    harness.run_tool(["xdotool", "key", "--delay", "100", "shift+Tab", "Return"], display)
    wait_for(lambda: os.path.exists(opened), 20, "the default browser to be started")
    with open(opened) as opened_file:
        addresses = opened_file.read().split()
    check(addresses == ["https://webkitgtk.org/"], f"browser opened {addresses}")
    time.sleep(0.5)
    check(running.alive() and harness.visible_windows(display, "Error") == [dialog],
          "following the link closed the dialog")

    harness.focus_window(display, dialog)
    harness.run_tool(["xdotool", "key", "Escape"], display)
    status = running.wait(timeout=20)
    check(status == 0, f"dialog probe exit status {status}\n{running.stderr()}")


def run_cases(cases):
    """The command line of a case script: `--program PATH CASE` (and `--dialog-probe PATH` for
    cases that need it); runs the case in a session of its own, prints PASS or FAIL and gives
    the exit status."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program")
    parser.add_argument("--dialog-probe")
    parser.add_argument("case", choices=sorted(cases))
    arguments = parser.parse_args()
    harness.enter_own_network()

    session = None
    try:
        session = Session(arguments.program, arguments.dialog_probe)
        cases[arguments.case](session)
    except Failure as failure:
        print(f"FAIL {arguments.case}: {failure}", file=sys.stderr)
        return 1
    finally:
        if session is not None:
            session.end()
    print(f"PASS {arguments.case}")
    return 0


CASES = {"window": case_window, "bridge": case_bridge, "sender": case_sender, "stale-channel": case_stale_channel,
         "back-forward": case_back_forward, "message-text": case_message_text, "module": case_module,
         "no-service": case_no_service, "close-at-start": case_close_at_start, "dialog": case_dialog}


def main():
    return run_cases(CASES)


if __name__ == "__main__":
    sys.exit(main())
