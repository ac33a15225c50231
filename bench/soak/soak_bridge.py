#!/usr/bin/env python3
"""Bridge soak: a program shows a page that makes refused bridge calls over both roads
(bridge requests, then bridge messages) and reloads itself, 200 loads of 500 calls each.

Usage: soak_bridge.py PROGRAM [--baseline BARE] [--heap FOLDER]
Prints the calls per second (over the time the page spent calling), any call that got another
answer than the refusal or no answer at all, and the memory of the program's own process (the
UI process) after the first and after the last load: its PSS; the part of that PSS that is the
process's own (anonymous and shared memory; the rest, library pages, moves whenever another
program on the machine that maps the same libraries starts or ends); the resident size of its
mapped files; and the steady growth of its anonymous memory over the second half of the loads.
Goal: the own part grows by less than 5 MiB, and no call is left unanswered.

With --baseline it then soaks BARE (build/release/bench/soak/bare_bridge: the engine alone,
answering the same page with the same bytes) and prints both side by side. With --heap it also
writes glibc's malloc_info of the UI process at both readings into FOLDER and reads the memory
once more after a malloc_trim(0), both called through gdb, to tell heap the allocator holds free
from heap in use. Exits with status 1 when the program misses a goal. A benchmark, not a test:
run it by hand on a quiet machine.
"""

import argparse
import os
import subprocess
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
    """The memory of one process. PSS moves whenever other programs that map the same
    libraries start or end (a library page one process alone maps counts wholly to it), so it
    is also read in its parts: the anonymous and shared-memory part is the process's own, and
    the resident size of its mapped files does not depend on who else maps them."""
    fields = {}
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            name, _, rest = line.partition(":")
            if rest.strip().endswith("kB"):
                fields[name] = int(rest.split()[0])
    return {"pss": fields["Pss"], "own": fields["Pss_Anon"] + fields["Pss_Shmem"],
            "files": fields["Rss"] - fields["Anonymous"], "anonymous": fields["Anonymous"]}


def slope(points):
    """Least-squares growth per step of (step, value) points."""
    count = len(points)
    mean_x = sum(x for x, _ in points) / count
    mean_y = sum(y for _, y in points) / count
    spread = sum((x - mean_x) ** 2 for x, _ in points)
    return sum((x - mean_x) * (y - mean_y) for x, y in points) / spread if spread else 0.0


def inspect_heap(pid, info_path):
    """Writes malloc_info to info_path, then has the allocator give back what it holds free.
    The process is at rest (its page is idle), so stopping it inside the allocator is unlikely."""
    commands = [f'call (void*)fopen("{info_path}", "w")', "call (int)malloc_info(0, $1)",
                "call (int)fclose($1)", "call (int)malloc_trim(0)"]
    argv = ["gdb", "-p", str(pid), "-batch", "-nx"]
    for command in commands:
        argv += ["-ex", command]
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=True)


def soak(program, heap_folder):
    """Runs one soak of program; returns its figures, or None when a load reported nothing."""
    children = harness.Children()
    profile = harness.Profile()
    service = WalletService(PAGE)  # an absolute page path is served as it is
    try:
        display = harness.VirtualDisplay(children).name
        running = harness.RunningProgram(children, [program], profile.environment(display))
        pid = running.process.pid
        reports = []
        started = time.monotonic()
        for load in range(1, LOADS + 1):
            report = service.wait_results(LOAD_TIMEOUT)
            if report is None:
                print(f"{program}: load {load}: no report within {LOAD_TIMEOUT}s\n{running.stderr()}",
                      file=sys.stderr)
                return None
            reports.append(report)
            # Read at once, while the next load starts: noisier than a reading at rest, but
            # enough to tell a steady growth from a rise to a plateau.
            report["passing"] = memory_kib(pid)
            if load in (1, LOADS):
                time.sleep(SETTLE_SECONDS)
                report["memory"] = memory_kib(pid)
                if heap_folder:
                    name = os.path.basename(program)
                    inspect_heap(pid, os.path.join(os.path.abspath(heap_folder), f"{name}-load{load}.xml"))
                    report["trimmed"] = memory_kib(pid)
        elapsed = time.monotonic() - started
    finally:
        service.stop()
        children.end_all()
        profile.cleanup()

    figures = {key: sum(r[key] for r in reports)
               for key in ("calls", "requests", "refused", "other", "unanswered")}
    figures["calling_seconds"] = sum(r["milliseconds"] for r in reports) / 1000
    figures["elapsed"] = elapsed
    figures["first"], figures["last"] = reports[0], reports[-1]
    half = [(load, report["passing"]["anonymous"]) for load, report in enumerate(reports, 1) if load > LOADS // 2]
    figures["steady_kib_per_load"] = slope(half)
    figures["calls_per_load"] = figures["calls"] / len(reports)
    return figures


def mib(kib):
    return f"{kib / 1024:.1f}"


def print_figures(rows):
    """One column per soaked program."""
    names = [name for name, _ in rows]
    width = max(14, *(len(name) for name in names))
    lines = [("", names)]

    def line(label, value_of):
        lines.append((label, [value_of(figures) for _, figures in rows]))

    line("calls (as requests)", lambda f: f"{f['calls']} ({f['requests']})")
    line("refused / other / unanswered", lambda f: f"{f['refused']} / {f['other']} / {f['unanswered']}")
    line("calls per second", lambda f: f"{f['calls'] / max(f['calling_seconds'], 1e-3):.0f}")
    line("whole soak, s", lambda f: f"{f['elapsed']:.0f}")
    for reading, label in (("memory", ""), ("trimmed", " after malloc_trim")):
        if reading not in rows[0][1]["first"]:
            continue
        for kind, title in (("pss", "PSS"), ("own", "PSS of own memory"), ("files", "RSS of mapped files")):
            line(f"{title}{label}, MiB: load 1 -> {LOADS}",
                 lambda f: f"{mib(f['first'][reading][kind])} -> {mib(f['last'][reading][kind])}")
            line(f"{title}{label} growth, MiB",
                 lambda f: f"{(f['last'][reading][kind] - f['first'][reading][kind]) / 1024:+.2f}")
    line(f"anonymous growth per load, loads {LOADS // 2 + 1}-{LOADS}, KiB",
         lambda f: f"{f['steady_kib_per_load']:+.1f}")
    line("  the same per call, bytes", lambda f: f"{f['steady_kib_per_load'] * 1024 / f['calls_per_load']:+.0f}")
    label_width = max(len(label) for label, _ in lines)
    for label, values in lines:
        print(f"{label:<{label_width}}  " + "  ".join(f"{value:>{width}}" for value in values))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--baseline", help="the bare-engine program to soak after PROGRAM")
    parser.add_argument("--heap", metavar="FOLDER", help="write malloc_info there and read memory after a trim")
    arguments = parser.parse_args()
    harness.enter_own_network()
    if arguments.heap:
        os.makedirs(arguments.heap, exist_ok=True)

    rows = []
    for program in filter(None, (arguments.program, arguments.baseline)):
        figures = soak(program, arguments.heap)
        if figures is None:
            return 1
        rows.append((os.path.basename(program), figures))
    print_figures(rows)
    print("goal: growth of the PSS of own memory < 5 MiB and no unanswered call (for the program)")
    ours = rows[0][1]
    growth = ours["last"]["memory"]["own"] - ours["first"]["memory"]["own"]
    ok = ours["unanswered"] == 0 and ours["other"] == 0 and growth < 5 * 1024
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
