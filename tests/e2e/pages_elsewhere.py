#!/usr/bin/env python3
"""End-to-end tests of where pages of other sites open: never in a window of the program. A
page of another origin cannot take the main window over (through a window it opened, a window
of the wallet that later left, or a frame), links out go to the desktop's default handler
(a stand-in that records each address, registered in the test's own XDG folders), a flood of
window.open calls stops at the program's cap of windows, and a local file never loads.

Usage: pages_elsewhere.py --program PATH CASE   (CASE: takeover, links, floods, file-popup)
"""

import os
import sys
import time

import harness
from harness import check, wait_for
from engine_defaults import Results, addresses_recorded, click, keys
from run_e2e import run_cases
from wallet_service import WalletService

OTHER = "http://127.0.0.1:8081/pages/leave_other.html"
# The program's windows open at once, the main one included, and its pace of hand-overs.
MAX_WINDOWS = 20
HAND_OVER_PACE = 1.0
BANDS = ["open-then-go", "popup-leaves", "frame", "blank-link", "mail-link", "flood-own", "flood-other",
         "file-popup"]


class Desktop:
    """The desktop's default handler for web and mail addresses: the test's stand-in, which
    records each address it is given."""

    def __init__(self, session):
        self.record = addresses_recorded(session, ["http", "https", "mailto"])
        self.last = None

    def environment(self):
        return {"NOVRA_TEST_OPENED_FILE": self.record}

    def opened(self):
        if not os.path.exists(self.record):
            return []
        with open(self.record) as record:
            return record.read().splitlines()

    def expect(self, address, what):
        """Waits for the desktop to be given address next; then lets the pace pass, so the
        next hand-over is not dropped."""
        wait_for(lambda: address in self.opened(), 20, f"{what}: {address} handed to the desktop")
        self.last = time.monotonic()

    def let_pace_pass(self):
        # The program hands at most one address a second to the desktop and drops the rest, so
        # this waits out its own pace: no event says the second has passed.
        if self.last is not None:
            time.sleep(max(0.0, self.last + HAND_OVER_PACE + 0.1 - time.monotonic()))


class WalletWindow:
    def __init__(self, session, service, extra_environment):
        self.session = session
        self.results = Results(service)
        self.running = session.start(extra_environment)
        self.window = session.main_window()
        self.geometry = harness.window_geometry(session.display, self.window)

    def click_band(self, name):
        index = BANDS.index(name)
        click(self.session, self.window, self.geometry["width"] // 4,
              int(self.geometry["height"] * (index + 0.5) / len(BANDS)))

    def expect_still_wallet(self, what):
        """The main window still shows the wallet's page, with the bridge: asked by a key the
        page answers, typed after a click on the page itself (right of the frame)."""
        index = BANDS.index("frame")
        click(self.session, self.window, self.geometry["width"] * 3 // 4,
              int(self.geometry["height"] * (index + 0.5) / len(BANDS)))
        keys(self.session, self.window, "w")
        self.results.expect({"still": "w", "href": "http://localhost:8081/", "internals": "object"},
                            f"the wallet page in the main window after {what}")

    def program_windows(self):
        """The program's visible top-level windows, by the process id each one names."""
        return harness.windows_of(self.session.display, self.running.pid)


def start(session, extra_answers=None):
    desktop = Desktop(session)
    service = WalletService("leave.html")
    service.answers.update(extra_answers or {})
    wallet = WalletWindow(session, service, desktop.environment())
    wallet.results.expect_all([{"ready": True, "href": "http://localhost:8081/", "internals": "object"},
                               {"frame": "ready"}], "the wallet page and its frame of another site")
    return service, desktop, wallet


def no_page_of_another_site(wallet):
    """A page of another site that ran anywhere in the program would have said so."""
    wallet.results.expect_none("a page of another site running in the program", quiet=1.0)


def case_takeover(session):
    """Each way a page of another site took the main window over, and a redirect of the wallet's
    server: it ends in the desktop's handler, and the main window stays on the wallet page."""
    service, desktop, wallet = start(session)
    try:
        # A window opened blank and then sent elsewhere: that window's page is handed over
        # and the window closes; its page never runs in the program.
        wallet.click_band("open-then-go")
        wallet.results.expect({"clicked": "open-then-go", "opened": "window"}, "window.open()")
        desktop.expect(OTHER + "?route=open", "a blank window sent to another site")
        wait_for(lambda: wallet.program_windows() == [wallet.window], 20, "the blank window closed")
        no_page_of_another_site(wallet)
        wallet.expect_still_wallet("a blank window sent to another site")

        # A popup of the wallet sends its opener elsewhere, then leaves itself.
        desktop.let_pace_pass()
        wallet.click_band("popup-leaves")
        wallet.results.expect_all([{"clicked": "popup-leaves", "opened": "window"},
                                   {"popup": "wallet", "opener": "window"}], "the wallet's popup")
        desktop.expect(OTHER + "?route=opener", "the popup setting opener.location")
        desktop.expect(OTHER + "?route=popup", "the popup leaving for another site")
        wait_for(lambda: wallet.program_windows() == [wallet.window], 20, "the popup closed when it left")
        no_page_of_another_site(wallet)
        wallet.expect_still_wallet("a popup sending its opener to another site")

        # A click in a frame of another site, which then sets top.location.
        desktop.let_pace_pass()
        wallet.click_band("frame")
        desktop.expect(OTHER + "?route=frame", "a frame setting top.location")
        no_page_of_another_site(wallet)
        wallet.expect_still_wallet("a frame setting top.location")

        # A link of the wallet's own that its server redirects to another site.
        desktop.let_pace_pass()
        keys(session, wallet.window, "r")
        desktop.expect(OTHER + "?route=redirect", "a redirect of the wallet's server")
        no_page_of_another_site(wallet)
        wallet.expect_still_wallet("a redirect of the wallet's server")
        check(len(desktop.opened()) == 5, f"the desktop was given {desktop.opened()}")
        session.close(wallet.running, wallet.window)
    finally:
        service.stop()


def case_links(session):
    """A target=_blank link to another site opens in the default browser, not in a window of
    the program; a mailto: link goes to the mail handler and the wallet page stays."""
    service, desktop, wallet = start(session)
    try:
        wallet.click_band("blank-link")
        desktop.expect("https://explorer.example/tx/0xabc", "a target=_blank link")
        check(wallet.program_windows() == [wallet.window], "a window of the program for the link")
        desktop.let_pace_pass()
        wallet.click_band("mail-link")
        desktop.expect("mailto:support@novra.example", "a mailto: link")
        wallet.expect_still_wallet("a mailto: link")
        check(wallet.program_windows() == [wallet.window], "a window of the program for the mail link")
        session.close(wallet.running, wallet.window)
    finally:
        service.stop()


def group_memory(pid):
    """Proportional set size of the program and every process it started, in MiB."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, ValueError, IndexError):
                pass
    total, pending = 0, [pid]
    while pending:
        process = pending.pop()
        pending.extend(children.get(process, []))
        try:
            with open(f"/proc/{process}/smaps_rollup") as rollup:
                total += next(int(line.split()[1]) for line in rollup if line.startswith("Pss:"))
        except (OSError, StopIteration):
            pass
    return total / 1024


def case_floods(session):
    """300 window.open calls from one click, of the wallet's own pages and then of another
    site's: the program lives on with at most 20 windows, memory bounded by them, and another
    site's pages reach the desktop once in that second."""
    service, desktop, wallet = start(session)
    try:
        before = group_memory(wallet.running.process.pid)
        wallet.click_band("flood-own")
        flood = wallet.results.expect({"flood": "own"}, "300 windows of the wallet", timeout=60)
        check(flood["windows"] == MAX_WINDOWS - 1, f"window.open gave {flood['windows']} windows")
        wait_for(lambda: len(wallet.program_windows()) == MAX_WINDOWS, 60, f"{MAX_WINDOWS} windows on screen")
        # No more windows come: a second of quiet with the count held (nothing marks the end).
        time.sleep(1)
        check(len(wallet.program_windows()) == MAX_WINDOWS, f"{len(wallet.program_windows())} windows")
        after = group_memory(wallet.running.process.pid)
        print(f"memory of the program's processes: {before:.0f} MiB before, {after:.0f} MiB with "
              f"{MAX_WINDOWS} windows ({(after - before) / (MAX_WINDOWS - 1):.1f} MiB a window)")
        check(after - before < 1024, f"memory grew from {before:.0f} to {after:.0f} MiB")

        wallet.click_band("flood-other")
        flood = wallet.results.expect({"flood": "other"}, "300 windows of another site", timeout=60)
        check(flood["windows"] == 0, f"window.open gave {flood['windows']} windows of another site")
        desktop.expect(OTHER + "?route=flood", "300 windows of another site")
        # Past the program's one-a-second pace, a second hand-over of the flood would have come.
        time.sleep(HAND_OVER_PACE + 0.5)
        check(desktop.opened() == [OTHER + "?route=flood"], f"the desktop was given {len(desktop.opened())} "
              f"addresses: {desktop.opened()[:5]}")
        check(len(wallet.program_windows()) == MAX_WINDOWS, f"{len(wallet.program_windows())} windows")
        no_page_of_another_site(wallet)
        check(wallet.running.alive(), f"the program ended\n{wallet.running.stderr()}")
        print(f"memory after both floods: {group_memory(wallet.running.process.pid):.0f} MiB")
        session.close(wallet.running, wallet.window)
    finally:
        service.stop()


def case_file_popup(session):
    """window.open of a local page: no window, and the page never runs."""
    local = os.path.join(session.profile.root, "leave_file.html")
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages", "leave_file.html"), "rb") as page:
        with open(local, "wb") as copy:
            copy.write(page.read())
    address = "file://" + local
    service, desktop, wallet = start(session, {"/file-address": ("text/plain", address.encode())})
    try:
        wallet.click_band("file-popup")
        wallet.results.expect({"clicked": "file-popup", "opened": "null"}, "window.open of a local file")
        wallet.results.expect_none("the local page running", quiet=2.0)
        check(wallet.program_windows() == [wallet.window], "a window of the program for the local file")
        check(desktop.opened() == [], f"the desktop was given {desktop.opened()}")
        wallet.expect_still_wallet("window.open of a local file")
        session.close(wallet.running, wallet.window)
    finally:
        service.stop()


CASES = {"takeover": case_takeover, "links": case_links, "floods": case_floods, "file-popup": case_file_popup}



if __name__ == "__main__":
    sys.exit(run_cases(CASES))
