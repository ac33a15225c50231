#!/usr/bin/env python3
"""End-to-end tests of what a page window does as a browser would, with real keyboard and
mouse input from xdotool: the initial keyboard focus, the browser keys and mouse buttons,
windows that pages open, permission prompts, downloads, and drawing (WebGL, CSS animation, video).

Usage: engine_defaults.py --program PATH CASE
       (CASE: keys, popups, permissions, download, download-refused, drawing)
"""

import ctypes
import os
import subprocess
import sys
import time
from urllib.parse import unquote, urlparse

import harness
from harness import Failure, check, wait_for
from run_e2e import RESULT_TIMEOUT, run_cases
from wallet_service import WalletService


class Results:
    """The results the pages post, taken in order; `expect` skips none silently."""

    def __init__(self, service):
        self.service = service

    def expect(self, wanted, what, timeout=RESULT_TIMEOUT):
        """The next result; it must contain every key of wanted with its value."""
        result = self.service.next_result(timeout, what)
        check(all(result.get(key) == value for key, value in wanted.items()),
              f"{what}: got {result}, expected {wanted}")
        return result

    def expect_all(self, wanted_list, what, timeout=RESULT_TIMEOUT):
        """The next len(wanted_list) results, in any order (pages of different windows)."""
        pending = list(wanted_list)
        while pending:
            result = self.service.next_result(timeout, f"{what} (still expected: {pending})")
            match = next((w for w in pending if all(result.get(k) == v for k, v in w.items())), None)
            check(match is not None, f"{what}: got {result}, expected one of {pending}")
            pending.remove(match)

    def expect_none(self, what, quiet=2.0):
        result = self.service.wait_results(quiet)
        check(result is None, f"{what}: unexpected result {result}")


def xdotool(session, *arguments):
    result = harness.run_tool(["xdotool", *map(str, arguments)], session.display)
    check(result.returncode == 0, f"xdotool {arguments} failed: {result.stderr}")


def keys(session, window, *names):
    harness.focus_window(session.display, window)
    xdotool(session, "key", "--delay", "50", *names)


def type_line(session, window, text):
    harness.focus_window(session.display, window)
    xdotool(session, "type", "--delay", "30", text)
    xdotool(session, "key", "Return")


def click(session, window, x, y, button=1):
    harness.click(session.display, window, x, y, button)


def click_centre(session, window, button=1):
    click(session, window, *harness.centre_in(session.display, window), button)


def last_request(service, path):
    return [r for r in list(service.requests) if r["path"] == path][-1]


def cache_header(request):
    headers = {key.lower(): value for key, value in request["headers"].items()}
    return headers.get("cache-control", ""), headers.get("pragma", "")


def case_keys(session):
    """Keys typed right after start reach the focused field; reload, reload bypassing the
    cache, back and forward (keys and mouse buttons), find, stop and print."""
    service = WalletService("keys.html")
    results = Results(service)
    try:
        running = session.start()
        window = session.main_window()
        results.expect({"loaded": "navigate"}, "the first load")

        # No click anywhere: the page's autofocus field has the keyboard.
        type_line(session, window, "first")
        results.expect({"typed": "first"}, "typing right after the start")

        for combination, bypass in [("F5", False), ("ctrl+r", False), ("ctrl+shift+r", True),
                                    ("ctrl+F5", True), ("shift+F5", True)]:
            keys(session, window, combination)
            results.expect({"loaded": "reload"}, f"{combination} reloading the page")
            cache_control, pragma = cache_header(last_request(service, "/"))
            check(("no-cache" in cache_control or "no-cache" in pragma) == bypass,
                  f"{combination}: Cache-Control {cache_control!r}, Pragma {pragma!r}")

        type_line(session, window, "hash")
        results.expect({"hash": "#two"}, "a history entry")
        keys(session, window, "alt+Left")
        results.expect({"hash": ""}, "Alt+Left going back")
        keys(session, window, "alt+Right")
        results.expect({"hash": "#two"}, "Alt+Right going forward")
        click_centre(session, window, 8)
        results.expect({"hash": ""}, "the mouse's back button")
        click_centre(session, window, 9)
        results.expect({"hash": "#two"}, "the mouse's forward button")

        keys(session, window, "ctrl+f")
        xdotool(session, "type", "--delay", "30", "NEEDLE")
        # The bar searches as the user types, so matches of the first letters may come first.
        selection = ""
        while selection != "needle":
            selection = results.expect({}, "find in page selecting the match").get("selection")
            check(isinstance(selection, str) and "needle".startswith(selection),
                  f"find in page selected {selection!r}")
        # F3 and Shift+F3 step through the matches, from the bar and from the page.
        def match_after(combination):
            xdotool(session, "key", combination)
            while True:
                result = results.expect({}, f"{combination} moving to a match")
                if result.get("selection") == "needle":
                    return result["paragraph"]
        first = match_after("F3")
        second = match_after("F3")
        check(first != second, f"F3 stayed on the match in {first!r}")
        check(match_after("shift+F3") == first, "Shift+F3 did not go back to the first match")
        # Keys are handled in order: the find bar is gone and the page has the keyboard again
        # when F5 comes.
        xdotool(session, "key", "Escape")
        keys(session, window, "F5")
        results.expect({"loaded": "reload"}, "F5 after closing the find bar")
        # With the bar closed, F3 opens it on the last search and selects a match.
        check(match_after("F3") in (first, second), "F3 with the find bar closed")
        xdotool(session, "key", "Escape")
        keys(session, window, "F5")
        while "loaded" not in results.expect({}, "F5 after F3"):
            pass

        type_line(session, window, "held")
        wait_for(lambda: any(r["path"] == "/held" for r in list(service.requests)), 20, "the held load")
        keys(session, window, "Escape")
        # Keys are handled in order: once the page has this line, Esc has been handled too.
        type_line(session, window, "where")
        results.expect({"typed": "where", "path": "/"}, "the page while its next load is held")
        service.release.set()
        results.expect_none("the load that Esc stopped", quiet=3)

        keys(session, window, "ctrl+p")
        dialog = harness.find_window(session.display, "Print", running.pid, timeout=30)
        keys(session, dialog, "Escape")
        wait_for(lambda: harness.visible_windows(session.display, "Print") == [], 20, "the print dialog to close")
        # Back in the main window, the keyboard goes to the page again.
        type_line(session, window, "again")
        results.expect({"typed": "again"}, "typing after the print dialog closed")
        session.close(running, window)
    finally:
        service.stop()


def centre_of(geometry):
    return geometry["x"] + geometry["width"] // 2, geometry["y"] + geometry["height"] // 2


def case_popups(session):
    """A target=_blank link and window.open from a click each open a window of the program
    that loads its page without the bridge, with the main window's cookies, sized from the
    window features (else 800 x 600) and centred over the main window; window.open returns the
    window and the popup reaches its opener; a page of another origin goes to the default
    browser instead; a popup opens its own popups; window.close() closes one without ending the
    program; closing the main window ends the program and its popups."""
    service = WalletService("popups.html")
    results = Results(service)
    opened = addresses_recorded(session, ["http", "https"])
    try:
        running = session.start({"NOVRA_TEST_OPENED_FILE": opened})
        window = session.main_window()
        targets = results.expect({"ready": True, "internals": "object"}, "the main page with the bridge")["targets"]
        main_geometry = harness.window_geometry(session.display, window)

        def expect_popup(via, size, opener, also=(), cookie="wallet_session=shared",
                         bridge="500 failed to acquire webview reference"):
            # A popup's call to the bridge gets the answer for a web view without the bridge.
            page = {"popup": via, "internals": "undefined", "handler": "undefined", "cookie": cookie,
                    "opener": opener, "size": list(size), "bridge": bridge}
            results.expect_all([page, *also], f"the {via} popup's page")
            popup = harness.find_window(session.display, f"Popup {via}", running.pid, timeout=30)
            geometry = harness.window_geometry(session.display, popup)
            check((geometry["width"], geometry["height"]) == size, f"{via} popup size {geometry}")
            check(all(abs(a - b) <= 1 for a, b in zip(centre_of(geometry), centre_of(main_geometry))),
                  f"{via} popup at {geometry}, main window at {main_geometry}")
            icon_sizes = [(w, h) for w, h, _ in harness.window_icons(session.display, popup)]
            check((256, 256) in icon_sizes, f"{via} popup icon sizes {icon_sizes}")
            return popup, geometry

        # A popup's page is two buttons, each half of the window: "nest" above, "close" below.
        def popup_button(popup, half):
            x, middle = harness.centre_in(session.display, popup)
            return x, middle // 2 if half == "nest" else middle + middle // 2

        # The engine opens a target=_blank link without an opener.
        click(session, window, *targets["link"])
        link_popup, _ = expect_popup("link", (800, 600), "null")

        click(session, window, *targets["open"])
        open_popup, open_geometry = expect_popup(
            "open", (500, 400), "window",
            also=[{"opened": "window"}, {"message": {"from": "open"}, "fromOpened": True, "sameOrigin": True}])

        click(session, open_popup, *popup_button(open_popup, "nest"))
        nested_popup, _ = expect_popup("nested", (800, 600), "window")

        # A page of another origin opens in the default browser, where its address shows, and
        # window.open gives null: no window of the program shows it.
        click(session, window, *targets["cross"])
        results.expect({"crossOpened": "null"}, "window.open of another origin")
        cross = "http://127.0.0.1:8081/pages/popup.html?via=cross"
        wait_for(lambda: os.path.exists(opened) and cross in open(opened).read().split(), 20,
                 "the other origin's page handed to the default browser")
        check(harness.visible_windows(session.display, "Popup cross") == [], "a window of the program for another origin")

        click(session, nested_popup, *popup_button(nested_popup, "close"))
        wait_for(lambda: harness.visible_windows(session.display, "Popup nested") == [], 20,
                 "window.close() to close the nested popup")
        click(session, link_popup, *popup_button(link_popup, "close"))
        wait_for(lambda: harness.visible_windows(session.display, "Popup link") == [], 20,
                 "window.close() to close the link's popup")
        time.sleep(1)
        check(running.alive(), f"closing popups ended the program\n{running.stderr()}")
        check(harness.visible_windows(session.display, "Popup open") == [open_popup], "the other popup closed")

        session.close(running, window)
        check(harness.visible_windows(session.display, "Popup open") == [], "a popup outlived the program")
    finally:
        service.stop()


def case_permissions(session):
    """A page's permission request brings a modal prompt over its window; Block refuses and
    is kept for the run, Allow grants; nothing is kept across runs."""
    service = WalletService("permissions.html")
    results = Results(service)
    title = "Permission request"
    try:
        def prompt():
            dialog = harness.find_window(session.display, title, running.pid, timeout=30)
            properties = harness.window_properties(session.display, dialog, "_NET_WM_WINDOW_TYPE",
                                                   "_NET_WM_STATE", "WM_TRANSIENT_FOR")
            check("_NET_WM_WINDOW_TYPE_DIALOG" in properties and "_NET_WM_STATE_MODAL" in properties,
                  f"the prompt is not a modal dialog:\n{properties}")
            check(f"window id # {hex(window)}" in properties, f"the prompt is not over the page's window:\n{properties}")
            return dialog

        running = session.start()
        window = session.main_window()
        results.expect({"ready": True, "camera": "function"}, "the page, with camera access available")
        click_centre(session, window)
        keys(session, prompt(), "alt+b")
        results.expect({"notification": "denied", "state": "denied"}, "Block")
        click_centre(session, window)
        results.expect({"notification": "denied"}, "a second request after Block", timeout=10)
        check(harness.visible_windows(session.display, title) == [], "asked again after Block")
        session.close(running, window)

        running = session.start()
        window = session.main_window()
        results.expect({"ready": True}, "the page after a restart")
        click_centre(session, window)
        keys(session, prompt(), "alt+a")
        results.expect({"notification": "granted", "state": "granted"}, "Allow after a restart")
        session.close(running, window)
    finally:
        service.stop()


def downloads_folder(session):
    """The user's download folder, named in user-dirs.dirs as the desktop does."""
    downloads = os.path.join(session.profile.home, "Saved files")
    os.makedirs(downloads)
    os.makedirs(session.profile.config_home, exist_ok=True)
    with open(os.path.join(session.profile.config_home, "user-dirs.dirs"), "w") as user_dirs:
        user_dirs.write('XDG_DOWNLOAD_DIR="$HOME/Saved files"\n')
    return downloads


def addresses_recorded(session, schemes):
    """Makes the test's stand-in the desktop's default handler for addresses of the schemes;
    returns the file in which it records what it was given."""
    opened = os.path.join(session.profile.root, "opened-addresses")
    handler = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_browser.sh")
    applications = os.path.join(session.profile.data_home, "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "novra-test-handler.desktop"), "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Test Handler\n"
                    f"Exec={handler} %u\nMimeType={''.join(f'x-scheme-handler/{s};' for s in schemes)}\n")
    os.makedirs(session.profile.config_home, exist_ok=True)
    with open(os.path.join(session.profile.config_home, "mimeapps.list"), "w") as associations:
        associations.write("[Default Applications]\n"
                           + "".join(f"x-scheme-handler/{s}=novra-test-handler.desktop\n" for s in schemes))
    return opened


def opening_recorded(session):
    """Makes the test's stand-in the default application for any file and folder; returns the
    file in which it records what it was asked to open."""
    opened = os.path.join(session.profile.root, "opened-addresses")
    opener = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_browser.sh")
    applications = os.path.join(session.profile.data_home, "applications")
    os.makedirs(applications, exist_ok=True)
    with open(os.path.join(applications, "novra-test-opener.desktop"), "w") as entry:
        entry.write("[Desktop Entry]\nType=Application\nName=Test Opener\n"
                    f"Exec={opener} %u\nMimeType=application/octet-stream;inode/directory;\n")
    with open(os.path.join(session.profile.config_home, "mimeapps.list"), "w") as associations:
        associations.write("[Default Applications]\napplication/octet-stream=novra-test-opener.desktop\n"
                           "inode/directory=novra-test-opener.desktop\n")
    return opened


# The downloads bar's colours in the test's theme: the "Open" button's blue, the error's red.
def is_open_button(r, g, b):
    return abs(r - 0x35) < 30 and abs(g - 0x84) < 30 and b > 0xc0


def is_error_text(r, g, b):
    return r > 150 and g < 70 and b < 70


def bands(values):
    """Runs of consecutive values: the rows of pixels of one widget each."""
    runs = []
    for value in sorted(set(values)):
        if runs and value - runs[-1][-1] <= 1:
            runs[-1].append(value)
        else:
            runs.append([value])
    return runs


def case_download(session):
    """A Blob saved from a click lands in the user's download folder with its bytes, under its
    final name only once complete; saving it again keeps both. The bar over the page lists
    both; "Open" and "Show in folder" hand the file and its folder to the desktop."""
    downloads = downloads_folder(session)
    opened = opening_recorded(session)
    service = WalletService("download.html")
    results = Results(service)
    try:
        running = session.start({"NOVRA_TEST_OPENED_FILE": opened})
        window = session.main_window()
        results.expect({"ready": True}, "the page")
        click_centre(session, window)
        expected = bytes(i % 256 for i in range(1024))

        def complete(name):
            saved = os.path.join(downloads, name)
            if not os.path.exists(saved):
                return False
            with open(saved, "rb") as saved_file:
                return saved_file.read() == expected
        wait_for(lambda: complete("wallet-backup.bin"), 30,
                 "wallet-backup.bin with the page's bytes in the download folder")
        # The same file again is kept beside the first, not lost.
        click_centre(session, window)
        wait_for(lambda: complete("wallet-backup (1).bin"), 30, "the second download beside the first")
        check(sorted(os.listdir(downloads)) == ["wallet-backup (1).bin", "wallet-backup.bin"],
              f"download folder holds {os.listdir(downloads)}")

        # Two rows, each with its blue "Open"; the newest is the lowest.
        def open_buttons():
            blue = harness.pixels_where(session.display, window, is_open_button)
            rows = bands([y for _, y in blue])
            return (blue, rows) if len(rows) == 2 else None
        blue, rows = wait_for(open_buttons, 20, "two download rows with an Open button")
        newest = rows[-1]
        xs = [x for x, y in blue if newest[0] <= y <= newest[-1]]
        button_y = (newest[0] + newest[-1]) // 2
        click(session, window, (min(xs) + max(xs)) // 2, button_y)
        def handed_to_desktop(path):
            if not os.path.exists(opened):
                return False
            with open(opened) as record:
                # A local file arrives as its path or as a file address.
                return path in [unquote(urlparse(line).path) for line in record.read().splitlines()]
        saved = os.path.join(downloads, "wallet-backup (1).bin")
        wait_for(lambda: handed_to_desktop(saved), 20, f"Open handing {saved} to the desktop")
        # "Show in folder", beside it: without a file manager on a session bus, the folder opens.
        click(session, window, max(xs) + 60, button_y)
        wait_for(lambda: handed_to_desktop(downloads), 20, f"Show in folder opening {downloads}")
        session.close(running, window)
    finally:
        service.stop()


def make_unwritable(folder):
    """A folder that the program cannot write to. Root may write anywhere, so for root it is a
    read-only file system mounted there, in a mount namespace of this test's own."""
    if os.geteuid() != 0:
        os.chmod(folder, 0o555)
        return
    libc = ctypes.CDLL(None, use_errno=True)
    clone_new_mount_namespace = 0x00020000
    check(libc.unshare(clone_new_mount_namespace) == 0,
          f"no mount namespace for a read-only folder: {os.strerror(ctypes.get_errno())}")
    for command in (["mount", "--make-rprivate", "/"], ["mount", "-t", "tmpfs", "-o", "ro", "tmpfs", folder]):
        result = subprocess.run(command, capture_output=True, text=True, timeout=20)
        check(result.returncode == 0, f"{command}: {result.stderr}")


def case_download_refused(session):
    """A download into a folder that cannot be written to shows its failure in words over the
    page and leaves nothing in the folder; the program runs on."""
    downloads = downloads_folder(session)
    make_unwritable(downloads)
    service = WalletService("download.html")
    results = Results(service)
    try:
        running = session.start()
        window = session.main_window()
        results.expect({"ready": True}, "the page")
        click_centre(session, window)
        red = wait_for(lambda: harness.pixels_where(session.display, window, is_error_text), 30,
                       "the download's failure shown over the page")
        height = harness.window_geometry(session.display, window)["height"]
        check(min(y for _, y in red) > height * 3 // 4, f"the failure is not in the bar at the bottom: {red[:5]}")
        check(not harness.pixels_where(session.display, window, is_open_button), "a failed download offers Open")
        check(os.listdir(downloads) == [], f"the refused download left {os.listdir(downloads)}")
        check(running.alive(), f"the program ended\n{running.stderr()}")
        session.close(running, window)
    finally:
        service.stop()
        if os.geteuid() == 0:
            subprocess.run(["umount", downloads], capture_output=True, timeout=20)
        else:
            os.chmod(downloads, 0o755)


def case_drawing(session):
    """WebGL and WebGL2 draw a triangle and read it back, a CSS animation turns and a video
    plays, under the drawing the display gets; the WebGL canvas reaches the window."""
    service = WalletService("drawing.html")
    try:
        running = session.start()
        window = session.main_window()
        result = Results(service).expect({}, "the drawing page")
        triangle = {"centre": "0,255,0,255", "corner": "0,0,255,255"}
        expected = {"webgl": triangle, "webgl2": triangle, "animation": {"iterations": 2, "moving": True},
                    "video": {"playing": True, "advanced": True, "width": 64}}
        wrong = {key: (result.get(key), value) for key, value in expected.items() if result.get(key) != value}
        check(not wrong, f"drawing results differ (got, expected): {wrong}\n{running.stderr()}")
        left, top, right, bottom = result["scene"]
        green = harness.pixels_where(session.display, window, lambda r, g, b: g > 200 and r < 60 and b < 60)
        check(len(green) > 1000, f"the triangle is not on the screen ({len(green)} green pixels)")
        check(all(left <= x < right and top <= y < bottom for x, y in green),
              f"green pixels outside the canvas {result['scene']}")
        session.close(running, window)
    finally:
        service.stop()


CASES = {"keys": case_keys, "popups": case_popups, "permissions": case_permissions, "download": case_download,
         "download-refused": case_download_refused, "drawing": case_drawing}


if __name__ == "__main__":
    sys.exit(run_cases(CASES))
