#!/usr/bin/env python3
"""Compares NOVRA Wallet with a minimal WebKitGTK program on a wallet-like page (bench/wallet_page:
≈ 1.4 MB of script, a chart, a 200-row list, styles and a web font) served on 127.0.0.1:8081.

For each run it measures, from the moment the program is started:
  - the page's first contentful paint and its load event, as the page's own performance entries
    report them to the service;
  - Σ PSS of the UI, web and network processes 5 s after the load event;
  - Σ PSS again once the page has re-rendered its list and chart 100 times.
Runs alternate between the two programs (the first of each pair alternates too). Prints the medians
and the ratios program / baseline.

Usage: compare_startup.py [--runs N] [--paint-only] [--page-dir DIR] [--variant NAME=COMMAND ...] PROGRAM BASELINE
PROGRAM and BASELINE are command lines (split like a shell would), e.g. "env X=1 path/to/program".
Each --variant joins the rotation and gets its own medians and ratios, so several builds or
settings can be compared with the same baseline in one run.
The page is built first with bench/wallet_page/build.sh (npm and node; the first build fetches the
npm packages).
"""

import argparse
import http.server
import json
import os
import queue
import shlex
import statistics
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE_SOURCE = os.path.join(HERE, "..", "wallet_page")
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

import harness  # noqa: E402

PORT = 8081
AFTER_LOAD_SECONDS = 5.0
AFTER_RERENDER_SECONDS = 1.0
PAGE_TIMEOUT_SECONDS = 120
CONTENT_TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
                 ".css": "text/css; charset=utf-8", ".woff2": "font/woff2"}
# The engine's helpers name themselves; everything else in the program's group is its UI process.
HELPER_PROCESSES = {"WebKitWebProces": "web", "WebKitNetworkPr": "network"}


class BenchService:
    """Serves the built page and collects what it reports. GET /rerender is held until the
    measuring side asks for the re-renders; GET /next, the page's ask for a further task, is
    held until the measuring side gives one (with_tasks) or refused (404)."""

    def __init__(self, page_dir, with_tasks=False):
        self.reports = []
        self._changed = threading.Condition()
        self._rerender = threading.Event()
        self._tasks = queue.Queue() if with_tasks else None
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def log_message(self, *args):
                pass

            def do_GET(self):
                path = self.path.split("?")[0]
                if path == "/rerender":
                    asked = service._rerender.wait(PAGE_TIMEOUT_SECONDS)
                    self._answer(200 if asked else 503, "text/plain", b"")
                    return
                if path == "/next" and service._tasks is not None:
                    # The queue of this run: a page of an earlier run still asking takes nothing.
                    tasks = service._tasks
                    try:
                        task = tasks.get(timeout=PAGE_TIMEOUT_SECONDS)
                        self._answer(200, "application/json", json.dumps(task).encode())
                    except queue.Empty:
                        self._answer(503, "text/plain", b"")
                    return
                if path == "/poll":
                    self._answer(200, "application/json", b'{"balance":"0"}')
                    return
                name = "index.html" if path == "/" else path.lstrip("/")
                file_path = os.path.realpath(os.path.join(page_dir, name))
                extension = os.path.splitext(file_path)[1]
                if not file_path.startswith(os.path.realpath(page_dir) + os.sep) or \
                        extension not in CONTENT_TYPES or not os.path.isfile(file_path):
                    self._answer(404, "text/plain", b"not found")
                    return
                with open(file_path, "rb") as served:
                    self._answer(200, CONTENT_TYPES[extension], served.read())

            def do_POST(self):
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(min(length, 1 << 20))
                if self.path == "/report":
                    with service._changed:
                        service.reports.append(json.loads(body))
                        service._changed.notify_all()
                self._answer(204, "text/plain", b"")

            def _answer(self, status, content_type, body):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                try:
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the program was ended while its page waited for an answer

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self._server = Server(("127.0.0.1", PORT), Handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def new_run(self):
        with self._changed:
            self.reports.clear()
        self._rerender.clear()
        if self._tasks is not None:
            self._tasks = queue.Queue()

    def ask_rerender(self):
        self._rerender.set()

    def give_task(self, task):
        self._tasks.put(task)

    def wait_report(self, kind, timeout=PAGE_TIMEOUT_SECONDS):
        with self._changed:
            found = self._changed.wait_for(
                lambda: any(report.get("kind") == kind for report in self.reports), timeout)
            if not found:
                raise harness.Failure(f"the page sent no {kind!r} report within {timeout:.0f} s")
            return next(report for report in self.reports if report.get("kind") == kind)

    def stop(self):
        self._rerender.set()
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=5)


def group_pss_kib(group_id):
    """PSS of every process in the group (UI, web, network), by role."""
    totals = {"ui": 0, "web": 0, "network": 0}
    for pid, fields in harness.process_stats():
        if int(fields[2]) != group_id:
            continue
        try:
            with open(f"/proc/{pid}/comm") as comm:
                role = HELPER_PROCESSES.get(comm.read().strip(), "ui")
            with open(f"/proc/{pid}/smaps_rollup") as rollup:
                for line in rollup:
                    if line.startswith("Pss:"):
                        totals[role] += int(line.split()[1])
        except OSError:
            continue
    return totals


def one_run(children, display, command, service, paint_only=False):
    profile = harness.Profile()
    service.new_run()
    running = None
    try:
        started = time.time()
        running = harness.RunningProgram(children, command, profile.environment(display))
        loaded = service.wait_report("loaded")
        paint_ms = loaded["timeOrigin"] + loaded["firstContentfulPaint"] - started * 1000
        load_ms = loaded["timeOrigin"] + loaded["load"] - started * 1000
        # Where the page's own clock starts: the program's and the engine's start-up before it,
        # the page's loading after it.
        navigation_ms = loaded["timeOrigin"] - started * 1000
        if paint_only:
            return {"paint": paint_ms, "load": load_ms, "navigation": navigation_ms}
        time.sleep(AFTER_LOAD_SECONDS)
        after_load = group_pss_kib(running.process.pid)
        service.ask_rerender()
        service.wait_report("rerendered")
        time.sleep(AFTER_RERENDER_SECONDS)
        after_rerender = group_pss_kib(running.process.pid)
        return {"paint": paint_ms, "load": load_ms, "navigation": navigation_ms, "pss_load": after_load,
                "pss_rerender": after_rerender}
    except harness.Failure as failure:
        processes = sorted(group_pss_kib(running.process.pid).items()) if running else []
        raise harness.Failure(f"{failure} (PSS KiB by process then: {processes})") from None
    finally:
        if running:
            children.end(running.process)
        profile.cleanup()


def build_page(page_dir):
    # npm's chatter goes to stderr, so stdout holds the table alone.
    subprocess.run([os.path.join(PAGE_SOURCE, "build.sh"), page_dir], check=True, stdout=sys.stderr)


def median(runs, key, role=None):
    values = [run[key] if role is None else (run[key][role] if role != "sum" else sum(run[key].values()))
              for run in runs]
    return statistics.median(values)


def report(measured, failed):
    baseline = measured["baseline"]
    for name, program in measured.items():
        if name != "baseline" and program and baseline:
            report_one(name, program, baseline)
    for name, count in failed.items():
        if count:
            print(f"{name}: {count} failed run(s), left out of the medians")


def report_one(name, program, baseline):
    rows = [("navigation start (ms)", "navigation", None, 1, None),
            ("first contentful paint (ms)", "paint", None, 1, 0.90),
            ("load event (ms)", "load", None, 1, None)]
    measures_memory = "pss_load" in program[0] and "pss_load" in baseline[0]
    if measures_memory:
        rows += [("Σ PSS 5 s after load (MiB)", "pss_load", "sum", 1024, 0.85),
                 ("Σ PSS after 100 re-renders (MiB)", "pss_rerender", "sum", 1024, 0.85)]
    print(f"Medians of {len(program)} runs of {name} and {len(baseline)} of the minimal program, alternating:")
    print(f"| {'measure':34s} | {name[:8]:>8s} | {'minimal':>8s} | {'ratio':>6s} | goal   |")
    print(f"|{'-' * 36}|{'-' * 10}|{'-' * 10}|{'-' * 8}|--------|")
    for label, key, role, scale, goal in rows:
        ours, theirs = median(program, key, role) / scale, median(baseline, key, role) / scale
        goal_text = f"≤ {goal:.2f}" if goal else "      "
        print(f"| {label:34s} | {ours:8.1f} | {theirs:8.1f} | {ours / theirs:6.3f} | {goal_text} |")
    if not measures_memory:
        return
    print("PSS by process (MiB, medians):")
    for key, when in (("pss_load", "after load"), ("pss_rerender", "after re-renders")):
        parts = []
        for role in ("ui", "web", "network"):
            parts.append(f"{role} {median(program, key, role) / 1024:.1f} / {median(baseline, key, role) / 1024:.1f}")
        print(f"  {when:17s} {name} / minimal: " + ", ".join(parts))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9, help="pairs of runs (default 9)")
    parser.add_argument("--page-dir", default=os.path.join(PAGE_SOURCE, "out"))
    parser.add_argument("--page-built", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=COMMAND")
    parser.add_argument("--paint-only", action="store_true",
                        help="stop each run at the load report: times only, no memory figures")
    parser.add_argument("program")
    parser.add_argument("baseline")
    arguments = parser.parse_args()
    arguments.page_dir = os.path.abspath(arguments.page_dir)
    if not arguments.page_built:
        # Before the private network, which has no way out to npm's registry.
        build_page(arguments.page_dir)
        sys.argv[1:1] = ["--page-built", "--page-dir", arguments.page_dir]
    harness.enter_own_network()

    children = harness.Children()
    service = BenchService(arguments.page_dir)
    try:
        display = harness.VirtualDisplay(children).name
        commands = {"program": shlex.split(arguments.program), "baseline": shlex.split(arguments.baseline)}
        for variant in arguments.variant:
            name, _, command = variant.partition("=")
            commands[name] = shlex.split(command)
        measured = {name: [] for name in commands}
        failed = {name: 0 for name in commands}
        names = list(commands)
        for run in range(arguments.runs):
            # Each run starts the rotation one place further, so no program always goes first.
            shift = run % len(names)
            for name in names[shift:] + names[:shift]:
                try:
                    result = one_run(children, display, commands[name], service, arguments.paint_only)
                except harness.Failure as failure:
                    # Counted and shown, never silently dropped: the medians say how many runs they have.
                    failed[name] += 1
                    print(f"run {run + 1} {name:8s} failed: {failure}", file=sys.stderr, flush=True)
                    continue
                measured[name].append(result)
                memory = (f", PSS {sum(result['pss_load'].values()) / 1024:6.1f} / "
                          f"{sum(result['pss_rerender'].values()) / 1024:6.1f} MiB" if "pss_load" in result else "")
                print(f"run {run + 1} {name:8s} navigation {result['navigation']:6.1f} ms, paint {result['paint']:7.1f} ms, "
                      f"load {result['load']:7.1f} ms{memory}", file=sys.stderr, flush=True)
        report(measured, failed)
    finally:
        service.stop()
        children.end_all()


if __name__ == "__main__":
    main()
