#!/usr/bin/env python3
"""Bridge soak: the program shows a page that makes refused bridge calls over both roads
(bridge requests, then bridge messages) and reloads itself, 200 loads of 500 calls each.

Usage: soak_bridge.py PROGRAM
Prints the calls per second (over the time the page spent calling), any call that got another
answer than the refusal or no answer at all, and the PSS and private memory of the program's own
process (the UI process) after the first and after the last load (goal: PSS growth under 5 MiB,
no unanswered call). Exits with status 1 when a goal is missed. A benchmark, not a test: run it by hand on a quiet machine.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

import harness  # noqa: E402
from wallet_service import WalletService  # noqa: E402

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "soak.html")
LOADS = 200
SETTLE_SECONDS = 1.5  # after a load's report, for the program to come to rest
LOAD_TIMEOUT = 120


def memory_kib(pid):
    """PSS and private (unshared) memory of one process. PSS also moves when other programs
    that map the same libraries start or end; private memory does not."""
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            name, _, rest = line.partition(":")
            if name in ("Pss", "Private_Clean", "Private_Dirty"):
                fields[name] = int(rest.split()[0])
    return fields["Pss"], fields["Private_Clean"] + fields["Private_Dirty"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    arguments = parser.parse_args()
    harness.enter_own_network()

    children = harness.Children()
    profile = harness.Profile()
    service = WalletService(PAGE)  # an absolute page path is served as it is
    try:
        display = harness.VirtualDisplay(children).name
        running = harness.RunningProgram(children, [arguments.program], profile.environment(display))
        reports = []
        started = time.monotonic()
        for load in range(1, LOADS + 1):
            report = service.wait_results(LOAD_TIMEOUT)
            if report is None:
                print(f"load {load}: no report within {LOAD_TIMEOUT}s\n{running.stderr()}", file=sys.stderr)
                return 1
            reports.append(report)
            if load in (1, LOADS):
                time.sleep(SETTLE_SECONDS)
                report["pss_kib"], report["private_kib"] = memory_kib(running.process.pid)
        elapsed = time.monotonic() - started

        calls = sum(r["calls"] for r in reports)
        requests = sum(r["requests"] for r in reports)
        calling_seconds = sum(r["milliseconds"] for r in reports) / 1000
        refused = sum(r["refused"] for r in reports)
        other = sum(r["other"] for r in reports)
        unanswered = sum(r["unanswered"] for r in reports)
        first, last = reports[0]["pss_kib"], reports[-1]["pss_kib"]
        first_private, last_private = reports[0]["private_kib"], reports[-1]["private_kib"]
        print(f"loads {len(reports)}, calls {calls} ({requests} as requests, {calls - requests} as messages)")
        print(f"refused {refused}, other answers {other}, unanswered {unanswered}")
        print(f"calls per second {calls / max(calling_seconds, 1e-3):.0f} (calling time {calling_seconds:.1f} s, "
              f"whole soak {elapsed:.1f} s)")
        print(f"UI process PSS after load 1 {first / 1024:.1f} MiB, after load {LOADS} {last / 1024:.1f} MiB, "
              f"growth {(last - first) / 1024:+.2f} MiB (goal < 5 MiB)")
        print(f"UI process private memory after load 1 {first_private / 1024:.1f} MiB, after load {LOADS} "
              f"{last_private / 1024:.1f} MiB, growth {(last_private - first_private) / 1024:+.2f} MiB")
        ok = unanswered == 0 and other == 0 and last - first < 5 * 1024
        return 0 if ok else 1
    finally:
        service.stop()
        children.end_all()
        profile.cleanup()


if __name__ == "__main__":
    sys.exit(main())
