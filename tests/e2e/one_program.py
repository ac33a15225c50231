#!/usr/bin/env python3
"""End-to-end test of one program per profile: starts at the same moment on a fresh profile
give one program (the other start hands over and ends with 0), a start while it runs hands
over too, a killed program's lock stops no later start, and the page's localStorage items,
IndexedDB records and cookies all survive into the next start.

Usage: one_program.py --program PATH
"""

import os
import signal
import sys

import harness
from harness import check, wait_for
from run_e2e import RESULT_TIMEOUT, START_TIMEOUT, TITLE, run_cases
from wallet_service import WalletService

ROUNDS = 3


def page_report(service, what):
    result = service.next_result(RESULT_TIMEOUT, what)
    check("error" not in result, f"the page failed in {what}: {result}")
    return result


def check_everything_seen(report, written, what):
    for kind in ("local", "idb", "cookie"):
        missing = sorted(set(written) - set(report["seen"][kind]))
        check(not missing, f"{what}: {kind} items lost: {missing} (seen {report['seen'][kind]})")


def ended_with_zero(running, what, timeout=30):
    status = running.wait(timeout=timeout)
    check(status == 0, f"{what} ended with status {status}\n{running.stderr()}")


def one_window(session):
    windows = harness.visible_windows(session.display, TITLE)
    check(len(windows) == 1, f"{len(windows)} windows titled {TITLE!r}")
    return windows[0]


def case_one_program(session):
    service = WalletService("storage.html")
    written = []
    try:
        for round_number in range(1, ROUNDS + 1):
            what = f"round {round_number}"
            pair = [session.start(), session.start()]
            report = page_report(service, what)
            # The start that found the program running hands over and ends by itself.
            wait_for(lambda: any(not running.alive() for running in pair), START_TIMEOUT,
                     f"one of two starts to hand over ({what})")
            handed_over = next(running for running in pair if not running.alive())
            program = next(running for running in pair if running is not handed_over)
            ended_with_zero(handed_over, f"the start that handed over ({what})")
            check(program.alive(), f"both starts ended ({what})\n{program.stderr()}")
            check_everything_seen(report, written, what)
            written.append(report["wrote"])
            window = session.main_window(program)

            # A start while the program runs hands over too: no second window, no second page.
            late = session.start()
            ended_with_zero(late, f"a start while the program runs ({what})")
            check(service.wait_results(2) is None, f"a start while the program runs loaded the page ({what})")
            check(one_window(session) == window, f"the window changed ({what})")
            session.close(program, window)

        # A program killed outright leaves its lock file and socket; the next start runs all the same.
        killed = session.start()
        report = page_report(service, "the start that is then killed")
        check_everything_seen(report, written, "the start that is then killed")
        os.kill(killed.pid, signal.SIGKILL)
        # Ended once its engine processes have noticed and ended too.
        killed.wait(timeout=20)
        after = session.start()
        report = page_report(service, "the start after a killed program")
        check_everything_seen(report, written, "the start after a killed program")
        session.close(after, session.main_window(after))
        folder_mode = os.stat(session.profile.data_folder).st_mode & 0o777
        check(folder_mode == 0o700, f"the profile folder has mode {oct(folder_mode)}")
    finally:
        service.stop()


if __name__ == "__main__":
    sys.exit(run_cases({"one-program": case_one_program}))
