#!/usr/bin/env python3
"""End-to-end test of the program socket under callers that say nothing: while five callers of
the same user hang on it silently, a later start's line is answered at once (before any of
them has been read to its end) and a real second start hands over; the silent callers are let
go in time, and the window closes as ever.

Usage: silent_callers.py --program PATH silent-callers
"""

import os
import select
import socket
import sys

import harness
from harness import check, wait_for
from run_e2e import RESULT_TIMEOUT, TITLE, run_cases
from wallet_service import WalletService

SILENT_CALLERS = 5


def let_go(caller):
    """Whether the program has closed its end: readable, with nothing to read."""
    readable, _, _ = select.select([caller], [], [], 0)
    return bool(readable) and caller.recv(64, socket.MSG_PEEK) == b""


def case_silent_callers(session):
    service = WalletService("cookie.html")
    silent = []
    try:
        running = session.start()
        window = session.main_window()
        check(service.wait_results(RESULT_TIMEOUT) is not None, f"the page reported nothing\n{running.stderr()}")
        address = os.path.join(session.profile.data_folder, "program.socket")
        for _ in range(SILENT_CALLERS):
            caller = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            caller.connect(address)
            silent.append(caller)

        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as later:
            later.connect(address)
            later.sendall(b"present\n")
            later.settimeout(20)
            answer = b""
            while not answer.endswith(b"\n"):
                chunk = later.recv(64)
                check(chunk, f"the program closed the later start's connection after {answer!r}")
                answer += chunk
        check(answer == b"presented\n", f"the later start was answered {answer!r}")
        # The silent callers were not each waited for in turn before it.
        waited_for = [index for index, caller in enumerate(silent) if let_go(caller)]
        check(not waited_for, f"silent callers {waited_for} were let go before the later start was answered")

        second = session.start()
        check(second.wait(timeout=30) == 0, f"a second start did not hand over\n{second.stderr()}")
        check(harness.visible_windows(session.display, TITLE) == [window], "the window changed")
        wait_for(lambda: all(let_go(caller) for caller in silent), 20, "the silent callers to be let go")
        session.close(running, window)
    finally:
        for caller in silent:
            caller.close()
        service.stop()



if __name__ == "__main__":
    sys.exit(run_cases({"silent-callers": case_silent_callers}))
