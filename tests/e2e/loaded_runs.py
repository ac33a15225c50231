#!/usr/bin/python3
"""Runs a test command again and again on a loaded machine and says which runs failed, in which
case and with what message. Beside the runs: stress-ng on the given processors, and other X
servers each with a WebKitGTK program of its own that loads a busy page in a loop
(busy_browser.py), as other users' programs on a shared machine would be.

Usage: loaded_runs.py [--runs N] [--streams K] [--hog-cpus LIST] [--browsers B] [--logs DIR] -- COMMAND...
e.g.   taskset -c 0-5 tests/e2e/loaded_runs.py --runs 30 --streams 2 -- ctest --preset e2e
Each run's whole output is kept in DIR/run-NN.log. The exit status is 1 when any run failed.
Runs with Debian's interpreter (the page loaders need its GObject introspection).
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

import harness

BUSY_BROWSER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "busy_browser.py")


def start_load(children, arguments):
    hog = shutil.which("stress-ng")
    harness.check(hog, "stress-ng is missing")
    cpus = arguments.hog_cpus or ",".join(map(str, sorted(os.sched_getaffinity(0))))
    workers = len(parse_cpus(cpus))
    children.start(["taskset", "-c", cpus, hog, "--cpu", str(workers), "--timeout", "0", "--quiet"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    browsers = []
    for _ in range(arguments.browsers):
        display = harness.VirtualDisplay(children).name
        environment = {**os.environ, "DISPLAY": display}
        environment.pop("WAYLAND_DISPLAY", None)
        browser = children.start(["/usr/bin/python3", BUSY_BROWSER], env=environment, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        harness.find_window(display, "busy browser", browser.pid)
        browsers.append((display, browser))
    print(f"load: stress-ng --cpu {workers} on processors {cpus}; page loaders on displays "
          f"{', '.join(display for display, _ in browsers)}", flush=True)
    return browsers


def parse_cpus(text):
    cpus = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def failures_of(output):
    """The failed tests ctest listed, each with the FAIL lines its case printed."""
    failed = re.findall(r"^\s*\d+ - (\S+) \(", output.partition("The following tests FAILED:")[2], re.MULTILINE)
    messages = [line for line in output.splitlines() if line.startswith("FAIL ")]
    return failed, messages


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--streams", type=int, default=1, help="runs side by side")
    parser.add_argument("--hog-cpus", help="processors for stress-ng (default: this process's)")
    parser.add_argument("--browsers", type=int, default=2)
    parser.add_argument("--logs", help="folder for the runs' output (default: a new one in /tmp)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    harness.check(command, "no command to run")
    logs = arguments.logs or tempfile.mkdtemp(prefix="novra-loaded-runs-")
    os.makedirs(logs, exist_ok=True)

    children = harness.Children()
    lock = threading.Lock()
    outcomes = {}
    try:
        browsers = start_load(children, arguments)

        def run(number):
            started = time.monotonic()
            result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, text=True, errors="replace")
            took = time.monotonic() - started
            with open(os.path.join(logs, f"run-{number:02}.log"), "w") as log:
                log.write(result.stdout)
            failed, messages = failures_of(result.stdout)
            idle = [display for display, browser in browsers if harness.exited(browser)]
            with lock:
                outcomes[number] = (result.returncode, failed)
                verdict = "passed" if result.returncode == 0 else f"FAILED (status {result.returncode}) {failed}"
                print(f"run {number}/{arguments.runs}: {verdict} in {took:.0f} s", flush=True)
                for message in messages:
                    print(f"    {message[:400]}", flush=True)
                if idle:
                    print(f"    note: the page loaders on {idle} have ended", flush=True)

        with concurrent.futures.ThreadPoolExecutor(arguments.streams) as pool:
            for future in [pool.submit(run, number) for number in range(1, arguments.runs + 1)]:
                future.result()
    finally:
        children.end_all()
    bad = sorted(number for number, (status, _) in outcomes.items() if status != 0)
    print(f"{len(outcomes)} runs, {len(bad)} failed{': ' + str(bad) if bad else ''}; output in {logs}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
