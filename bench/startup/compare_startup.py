#!/usr/bin/env python3
"""Compares NOVRA Wallet with a minimal WebKitGTK program: time from exec to the first
request reaching the wallet service on port 8081, and total memory (PSS of the UI, web and
network processes) once the page has loaded. Runs alternate between the two programs.

Usage: compare_startup.py [--runs N] PROGRAM BASELINE
Prints the medians and the ratios program / baseline (targets: at most 1.05 each).
"""

import argparse
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))

import harness  # noqa: E402
from wallet_service import WalletService  # noqa: E402

SETTLE_SECONDS = 3.0  # after the first request, for the page to load and memory to settle


def group_pss_kib(group_id):
    """Sum of the proportional set sizes of every process in the group (UI, web, network)."""
    total = 0
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.getpgid(int(entry)) != group_id:
                continue
            with open(f"/proc/{entry}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except (ProcessLookupError, FileNotFoundError, PermissionError):
            continue
    return total


def one_run(children, display, program, service):
    profile = harness.Profile()
    try:
        before = service.request_count()
        started = time.monotonic()
        running = harness.RunningProgram(children, [program], profile.environment(display))
        harness.wait_for(lambda: service.request_count() > before, 60, "the first request")
        arrived = service.requests[before]["time"]
        time.sleep(SETTLE_SECONDS)
        memory = group_pss_kib(running.process.pid)
        children.end(running.process)
        return arrived - started, memory
    finally:
        profile.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("program")
    parser.add_argument("baseline")
    arguments = parser.parse_args()
    harness.enter_own_network()

    children = harness.Children()
    service = WalletService("cookie.html")
    try:
        display = harness.VirtualDisplay(children).name
        measured = {"program": [], "baseline": []}
        for run in range(arguments.runs):
            order = [("program", arguments.program), ("baseline", arguments.baseline)]
            if run % 2:
                order.reverse()
            for name, path in order:
                measured[name].append(one_run(children, display, path, service))
        medians = {name: (statistics.median(t for t, _ in runs), statistics.median(m for _, m in runs))
                   for name, runs in measured.items()}
        for name, (seconds, kib) in medians.items():
            print(f"{name:9s} first request after {seconds * 1000:7.1f} ms (median of {arguments.runs}), "
                  f"PSS {kib / 1024:7.1f} MiB")
        print(f"ratio     start-up {medians['program'][0] / medians['baseline'][0]:.3f}, "
              f"memory {medians['program'][1] / medians['baseline'][1]:.3f}  (targets <= 1.05)")
    finally:
        service.stop()
        children.end_all()


if __name__ == "__main__":
    main()
