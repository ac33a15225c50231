#!/usr/bin/env python3
"""Compares how NOVRA Wallet and a bare WebKitGTK program draw the wallet-like page of
bench/wallet_page (served on 127.0.0.1:8081), frame by frame and in processor time.

For each run, from the moment the program is started:
  - first contentful paint, as the page's own performance entries report it;
  - Σ PSS of the process group (UI, web and network processes) 5 s after the load event;
  - processor time of the whole group while the page stands still (--idle-seconds);
  - the time the page takes for 100 re-renders of its list and chart, as the page measures it,
    and the group's processor time for them; Σ PSS after them;
  - a scripted scroll of the page from top to bottom, 40 px a frame: the intervals between the
    page's requestAnimationFrame timestamps (median and 95th percentile);
  - a polling spell (--poll-seconds): the page asks its service for news every 250 ms and redraws
    the list and the chart; the group's processor time a minute, and Σ PSS through it: its growth
    over the spell and over the spell's second half, once the engine's caches have filled.
Runs alternate between the programs, each with a fresh profile (the first of each round moves
one place on). Each figure is given as the median of the per-pair ratios (program ÷ baseline of
the same round) with the lowest and highest pair, beside the medians of the figures themselves.

Usage: compare_frames.py [--runs N] [--idle-seconds S] [--poll-seconds S] [--variant NAME=COMMAND ...]
                         PROGRAM BASELINE
PROGRAM and BASELINE are command lines (split like a shell would). Pin the run to the processors
it may use (taskset -c …): the programs inherit it. The page is built first with
bench/wallet_page/build.sh, as compare_startup.py does.
"""

import argparse
import os
import shlex
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "startup"))

import compare_startup  # noqa: E402
from compare_startup import BenchService, group_pss_kib, harness  # noqa: E402

AFTER_LOAD_SECONDS = 5.0
SCROLL_STEP = 40
POLL_SAMPLE_SECONDS = 10.0
TICKS = os.sysconf("SC_CLK_TCK")


def group_processor_seconds(group_id):
    """User and system time of every process now in the group."""
    ticks = sum(int(fields[11]) + int(fields[12])
                for _, fields in harness.process_stats() if int(fields[2]) == group_id)
    return ticks / TICKS


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def one_run(children, display, command, service, idle_seconds, poll_seconds):
    profile = harness.Profile()
    service.new_run()
    running = None
    try:
        started = time.time()
        running = harness.RunningProgram(children, command, profile.environment(display))
        group = running.process.pid
        loaded = service.wait_report("loaded")
        result = {"paint": loaded["timeOrigin"] + loaded["firstContentfulPaint"] - started * 1000}
        time.sleep(AFTER_LOAD_SECONDS)
        result["pss_load"] = sum(group_pss_kib(group).values()) / 1024

        before = group_processor_seconds(group)
        time.sleep(idle_seconds)
        result["idle_cpu_30s"] = (group_processor_seconds(group) - before) * 30 / idle_seconds

        before = group_processor_seconds(group)
        service.ask_rerender()
        rerendered = service.wait_report("rerendered")
        result["rerender_ms"] = rerendered["milliseconds"]
        result["rerender_cpu_ms"] = (group_processor_seconds(group) - before) * 1000 / 100
        time.sleep(1.0)
        result["pss_rerender"] = sum(group_pss_kib(group).values()) / 1024

        service.give_task({"kind": "scroll", "step": SCROLL_STEP})
        intervals = service.wait_report("scroll")["intervals"]
        result["frame_median_ms"] = statistics.median(intervals)
        result["frame_p95_ms"] = percentile(intervals, 0.95)

        before = group_processor_seconds(group)
        service.give_task({"kind": "poll", "seconds": poll_seconds})
        # Σ PSS every POLL_SAMPLE_SECONDS while the page polls, the last at its end.
        samples = [sum(group_pss_kib(group).values()) / 1024]
        deadline = time.monotonic() + poll_seconds
        while time.monotonic() + POLL_SAMPLE_SECONDS < deadline:
            time.sleep(POLL_SAMPLE_SECONDS)
            samples.append(sum(group_pss_kib(group).values()) / 1024)
        service.wait_report("poll", timeout=poll_seconds + compare_startup.PAGE_TIMEOUT_SECONDS)
        result["poll_cpu_minute"] = (group_processor_seconds(group) - before) * 60 / poll_seconds
        samples.append(sum(group_pss_kib(group).values()) / 1024)
        result["pss_poll_end"] = samples[-1]
        result["pss_poll_growth"] = samples[-1] - samples[0]
        # What the second half added, once the engine's caches have filled.
        result["pss_poll_late_growth"] = samples[-1] - samples[len(samples) // 2]
        return result
    except harness.Failure as failure:
        processes = sorted(group_pss_kib(running.process.pid).items()) if running else []
        raise harness.Failure(f"{failure} (PSS KiB by process then: {processes}; reports {[r.get('kind') for r in service.reports]})") from None
    finally:
        if running:
            children.end(running.process)
        profile.cleanup()


# Label, key, goal for the ratio (None: shown, no goal), whether a ratio means anything.
ROWS = [
    ("first contentful paint (ms)", "paint", 0.90, True),
    ("100 re-renders (ms)", "rerender_ms", 1.00, True),
    ("processor a re-render (ms)", "rerender_cpu_ms", None, True),
    ("scroll frame interval, median (ms)", "frame_median_ms", None, True),
    ("scroll frame interval, 95th pct (ms)", "frame_p95_ms", None, True),
    ("processor a minute, polling (s)", "poll_cpu_minute", 0.50, True),
    ("Σ PSS 5 s after load (MiB)", "pss_load", 0.70, True),
    ("Σ PSS after re-renders (MiB)", "pss_rerender", 0.70, True),
    ("Σ PSS at the end of polling (MiB)", "pss_poll_end", 0.70, True),
    ("Σ PSS growth while polling (MiB)", "pss_poll_growth", None, False),
    ("Σ PSS growth, second half (MiB)", "pss_poll_late_growth", None, False),
    ("processor in 30 s, static page (s)", "idle_cpu_30s", None, False),
]


def report(names, rounds):
    for name in names[1:]:
        pairs = [(run[name], run["baseline"]) for run in rounds if name in run and "baseline" in run]
        if not pairs:
            print(f"{name}: no complete pair")
            continue
        print(f"\n{name} ÷ baseline, {len(pairs)} pairs (median of per-pair ratios, lowest–highest pair):")
        print(f"| {'measure':38s} | {name[:10]:>10s} | {'baseline':>10s} | {'ratio':>6s} | {'pairs':>11s} | goal   |")
        print(f"|{'-' * 40}|{'-' * 12}|{'-' * 12}|{'-' * 8}|{'-' * 13}|--------|")
        for label, key, goal, has_ratio in ROWS:
            ours = statistics.median(pair[0][key] for pair in pairs)
            theirs = statistics.median(pair[1][key] for pair in pairs)
            if has_ratio:
                ratios = [pair[0][key] / pair[1][key] for pair in pairs if pair[1][key] > 0]
                ratio, spread = f"{statistics.median(ratios):6.2f}", f"{min(ratios):.2f}–{max(ratios):.2f}"
            else:
                ratio, spread = "      ", ""
            goal_text = f"≤ {goal:.2f}" if goal else "      "
            print(f"| {label:38s} | {ours:10.2f} | {theirs:10.2f} | {ratio} | {spread:>11s} | {goal_text} |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=5, help="rounds (default 5)")
    parser.add_argument("--idle-seconds", type=float, default=30)
    parser.add_argument("--poll-seconds", type=float, default=60)
    parser.add_argument("--page-dir", default=os.path.join(compare_startup.PAGE_SOURCE, "out"))
    parser.add_argument("--page-built", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=COMMAND")
    parser.add_argument("program")
    parser.add_argument("baseline")
    arguments = parser.parse_args()
    arguments.page_dir = os.path.abspath(arguments.page_dir)
    if not arguments.page_built:
        # Before the private network, which has no way out to npm's registry.
        compare_startup.build_page(arguments.page_dir)
        sys.argv[1:1] = ["--page-built", "--page-dir", arguments.page_dir]
    harness.enter_own_network()

    children = harness.Children()
    service = BenchService(arguments.page_dir, with_tasks=True)
    try:
        display = harness.VirtualDisplay(children).name
        commands = {"baseline": shlex.split(arguments.baseline), "program": shlex.split(arguments.program)}
        for variant in arguments.variant:
            name, _, command = variant.partition("=")
            commands[name] = shlex.split(command)
        names = list(commands)
        rounds = []
        for round_number in range(arguments.runs):
            shift = round_number % len(names)
            measured = {}
            for name in names[shift:] + names[:shift]:
                try:
                    measured[name] = one_run(children, display, commands[name], service,
                                             arguments.idle_seconds, arguments.poll_seconds)
                except harness.Failure as failure:
                    # Shown, never silently dropped: the pairs counted say how many are left.
                    print(f"round {round_number + 1} {name} failed: {failure}", file=sys.stderr, flush=True)
                    continue
                figures = ", ".join(f"{key} {value:.2f}" for key, value in measured[name].items())
                print(f"round {round_number + 1} {name}: {figures}", file=sys.stderr, flush=True)
            rounds.append(measured)
        report(names, rounds)
    finally:
        service.stop()
        children.end_all()


if __name__ == "__main__":
    main()
