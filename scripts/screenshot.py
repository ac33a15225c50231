#!/usr/bin/env python3
"""Takes the README's pictures: the program's window showing the demo wallet service.

Usage: screenshot.py [--download] PROGRAM OUTPUT.png

Runs the program on a virtual display with a fresh profile and, in a private network where the
system allows one, the demo service on port 8081; waits until the page has painted and stopped
changing, presses the page's native-command button (with --download: follows its download link and
waits for the download's row to show "Open"); writes the window's content (there is no window manager,
so no title bar) as a PNG.
"""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402
from harness import Failure, check, wait_for  # noqa: E402

TITLE = "NOVRA Wallet"
# The demo page's header starts with this colour at its left edge.
HEADER_COLOUR = (0x14, 0xB8, 0xA6)


def is_open_button(r, g, b):
    """The theme's blue of the download row's "Open" button."""
    return abs(r - 0x35) < 30 and abs(g - 0x84) < 30 and b > 0xc0


def near(pixel, colour, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


def main():
    arguments = sys.argv[1:]
    download = arguments[:1] == ["--download"]
    if download:
        arguments = arguments[1:]
    if len(arguments) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, output = os.path.abspath(arguments[0]), os.path.abspath(arguments[1])
    harness.enter_own_network()
    children = harness.Children()
    profile = harness.Profile()
    try:
        display = harness.VirtualDisplay(children).name
        children.start([sys.executable, os.path.join(ROOT, "demo", "wallet_demo.py")],
                       stdout=subprocess.DEVNULL)
        running = harness.RunningProgram(children, [program], profile.environment(display))
        window = harness.find_window(display, TITLE, timeout=90)

        previous = None

        def painted_and_still():
            nonlocal previous
            check(running.alive(), f"the program ended early\n{running.stderr()}")
            image = harness.capture_ppm(display, window)
            width, height, pixels = harness.parse_ppm(image)
            offset = (40 * width + 8) * 3
            ready = near(tuple(pixels[offset:offset + 3]), HEADER_COLOUR) and image == previous
            previous = image
            return image if ready else None

        wait_for(painted_and_still, 120, "the demo page to paint", interval=1.0)
        # Press the page's native-command button, so that the picture shows the refusal: a click
        # on the empty foot of the page gives the page the keyboard, then the button is the second
        # stop of the Tab order (the download link the third). Then wait for the page to settle again.
        presses = ["Tab", "Tab", "Tab", "Return"] if download else ["Tab", "Tab", "space"]
        keys = harness.run_tool(["xdotool", "mousemove", "--window", str(window), "640", "790", "click", "1",
                                 "sleep", "0.5", "key", "--delay", "200", *presses], display, timeout=30)
        check(keys.returncode == 0, f"xdotool failed: {keys.stderr}")
        if download:
            wait_for(lambda: harness.pixels_where(display, window, is_open_button), 60,
                     "the finished download's row with its Open button")
        previous = None
        image = wait_for(painted_and_still, 60, "the page to settle", interval=1.0)
        png = subprocess.run(["pnmtopng", "-compression", "9"], input=image, capture_output=True, timeout=60)
        check(png.returncode == 0, f"pnmtopng failed: {png.stderr.decode(errors='replace')}")
        os.makedirs(os.path.dirname(output), exist_ok=True)
        with open(output, "wb") as file:
            file.write(png.stdout)
        width, height, _ = harness.parse_ppm(image)
        print(f"wrote {output} ({width} × {height})")
        return 0
    except Failure as failure:
        print(f"screenshot failed: {failure}", file=sys.stderr)
        return 1
    finally:
        children.end_all()
        profile.cleanup()


if __name__ == "__main__":
    sys.exit(main())
