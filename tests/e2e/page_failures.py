#!/usr/bin/env python3
"""End-to-end tests of a window whose page fails and of the end of the program.

  crash        the page's web process is killed: the program's own page says so, and its
               Reload (Return) and F5 bring the wallet page back, bridge and all
  stall        a page that never gives its web process back: after 10 s the program's own
               page offers Reload, which starts the page again
  close-bound  a spinning page, and a service that never answers, closed: the program ends
               with status 0 within 5 s
  rounds       start, load and close on a used profile (a service worker, a key that cannot
               be read out, 50 MB of records) with a processor hog beside it; every program
               ends with status 0 within 5 s, every next start, also one made while the last
               is still closing, shows its window. NOVRA_E2E_ROUNDS sets the number (default 6).

Usage: page_failures.py --program PATH CASE
"""

import os
import shutil
import signal
import subprocess
import sys
import time

import harness
from engine_defaults import keys
from harness import Failure, check, wait_for
from run_e2e import RESULT_TIMEOUT, START_TIMEOUT, run_cases
from wallet_service import HangingPort, WalletService

# Once the last window is closed, the program is gone within this bound, whatever the engine does.
CLOSE_BOUND = 5.0
PAINT = (0x12, 0x34, 0x56)  # the colour of painted.html and spinning.html


def web_processes(running):
    """The engine's web processes that the program started (its page processes)."""
    found = []
    for pid, fields in harness.process_stats():
        if int(fields[1]) != running.process.pid:
            continue
        try:
            with open(f"/proc/{pid}/comm") as comm:
                if comm.read().strip().startswith("WebKitWebProces"):
                    found.append(pid)
        except OSError:
            continue
    return found


def painted_pixels(session, window):
    return len(harness.pixels_where(session.display, window, lambda r, g, b: (r, g, b) == PAINT))


def expect_loaded(service, what, timeout=RESULT_TIMEOUT):
    result = service.wait_results(timeout)
    check(result is not None and "loaded" in result, f"{what}: the page did not load ({result})")
    return result


def stacks_of(running):
    """Every thread's stack of a program that outlived its bound, for the failure's report."""
    if shutil.which("gdb") is None:
        return "(no gdb for its stacks)"
    result = subprocess.run(["gdb", "-p", str(running.process.pid), "-batch", "-nx", "-ex", "thread apply all bt"],
                            capture_output=True, text=True, timeout=120)
    return result.stdout[-20000:]


def outlived(running, what):
    return Failure(f"{what}: the program was still running {CLOSE_BOUND:.0f} s after its window was "
                   f"closed\n{running.stderr()}\n{stacks_of(running)}")


def close_within_bound(session, running, window, what):
    harness.send_wm_delete(session.display, window)
    sent = time.monotonic()
    try:
        status = running.process.wait(timeout=CLOSE_BOUND)
    except subprocess.TimeoutExpired:
        raise outlived(running, what) from None
    check(status == 0, f"{what}: exit status {status}\n{running.stderr()}")
    return time.monotonic() - sent


def case_crash(session):
    service = WalletService("painted.html")
    try:
        running = session.start()
        window = session.main_window(running)
        first = expect_loaded(service, "the first load")
        check(first["bridge"] == "object", f"the wallet page has no bridge: {first}")
        wait_for(lambda: painted_pixels(session, window) > 0, RESULT_TIMEOUT, "the page to be drawn")
        for how in ("Return", "F5"):
            processes = web_processes(running)
            check(processes, "the program has no web process")
            for process in processes:
                os.kill(process, signal.SIGKILL)
            # The program's own page covers the page that is gone, with Reload in the focus.
            wait_for(lambda: painted_pixels(session, window) == 0, RESULT_TIMEOUT,
                     f"the program's page over the ended page (before {how})")
            check(service.wait_results(1) is None, "a page reported after its web process was killed")
            keys(session, window, how)
            again = expect_loaded(service, f"the reload by {how}")
            check(again["bridge"] == "object", f"the reloaded wallet page has no bridge: {again}")
            wait_for(lambda: painted_pixels(session, window) > 0, RESULT_TIMEOUT,
                     f"the wallet page shown again after {how}")
            check(running.alive(), f"the program ended\n{running.stderr()}")
        close_within_bound(session, running, window, "after the reloads")
    finally:
        service.stop()


def case_stall(session):
    service = WalletService("spinning.html")
    try:
        running = session.start()
        window = session.main_window(running)
        expect_loaded(service, "the spinning page")
        wait_for(lambda: painted_pixels(session, window) > 0, RESULT_TIMEOUT, "the page to be drawn")
        started = time.monotonic()
        # The engine notices a stall when the page leaves an event unanswered.
        keys(session, window, "a")
        wait_for(lambda: painted_pixels(session, window) == 0, 60, "the offer to reload the stalled page")
        waited = time.monotonic() - started
        check(waited >= 10, f"the reload was offered after {waited:.1f} s, before the page had stalled 10 s")
        keys(session, window, "Return")
        expect_loaded(service, "the reload of the stalled page")
        wait_for(lambda: painted_pixels(session, window) > 0, RESULT_TIMEOUT, "the reloaded page shown")
        close_within_bound(session, running, window, "a stalled page reloaded")
    finally:
        service.stop()


def case_close_bound(session):
    service = WalletService("spinning.html")
    try:
        running = session.start()
        window = session.main_window(running)
        expect_loaded(service, "the spinning page")
        keys(session, window, "a")
        # The page is well into its loop: once it spins it can report nothing, so no event says so.
        time.sleep(1)
        took = close_within_bound(session, running, window, "a spinning page")
        print(f"note: a spinning page's program ended {took:.2f} s after the close")
    finally:
        service.stop()
    port = HangingPort()
    try:
        running = session.start()
        window = session.main_window(running)
        wait_for(port.connection_count, START_TIMEOUT, "the load that the service never answers")
        took = close_within_bound(session, running, window, "a service that never answers")
        print(f"note: a program waiting on its service ended {took:.2f} s after the close")
    finally:
        port.stop()


def processor_hog(session):
    """stress-ng on the processors this test may use, for the length of the case."""
    hog = shutil.which("stress-ng")
    if hog is None:
        print("note: no stress-ng; the rounds run on a quiet machine", file=sys.stderr)
        return None
    workers = len(os.sched_getaffinity(0))
    return session.children.start([hog, "--cpu", str(workers), "--timeout", "0", "--quiet"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def case_rounds(session):
    rounds = int(os.environ.get("NOVRA_E2E_ROUNDS", "6"))
    service = WalletService("used_profile.html")
    hog = processor_hog(session)
    times = []
    try:
        running = session.start()
        previous_records = 0
        for number in range(1, rounds + 1):
            what = f"round {number} of {rounds}"
            try:
                window = session.main_window(running)
            except Failure as failure:
                raise Failure(f"{what}: {failure}") from None
            # Every third round closes as soon as its window shows, while its page still loads
            # (and, on a fresh profile, writes its records); the others once the page has run.
            if number % 3 != 0:
                report = service.wait_results(RESULT_TIMEOUT)
                check(report is not None and report.get("usedProfile"), f"{what}: the page reported {report}\n"
                      f"{running.stderr()}")
                check(report["keyKept"] and report["worker"], f"{what}: the profile lost its key or worker: {report}")
                check(report["records"] > previous_records, f"{what}: records lost: {report['records']} after "
                      f"{previous_records}")
                previous_records = report["records"]
            harness.send_wm_delete(session.display, window)
            closed = time.monotonic()
            # Every other round the next start comes while this program is still closing: it
            # waits for the profile and then runs as any start does.
            following = session.start() if number % 2 == 0 and number < rounds else None
            try:
                status = running.process.wait(timeout=CLOSE_BOUND)
            except subprocess.TimeoutExpired:
                raise outlived(running, what) from None
            times.append(time.monotonic() - closed)
            check(status == 0, f"{what}: exit status {status}\n{running.stderr()}")
            # A page closed while it ran may still have reported; that report is not the next one's.
            while number % 3 == 0 and service.wait_results(0.1) is not None:
                pass
            if number < rounds:
                running = following or session.start()
        times.sort()
        print(f"note: {rounds} rounds; the program ended after its close in {times[0]:.2f} s at least, "
              f"{times[len(times) // 2]:.2f} s in the median, {times[-1]:.2f} s at most")
    finally:
        service.stop()
        if hog is not None:
            session.children.end(hog)


CASES = {"crash": case_crash, "stall": case_stall, "close-bound": case_close_bound, "rounds": case_rounds}



if __name__ == "__main__":
    sys.exit(run_cases(CASES))
