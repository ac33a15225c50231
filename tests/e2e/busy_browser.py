#!/usr/bin/python3
"""A WebKitGTK program of someone else's on the same machine: one window on its own DISPLAY that
loads a busy page (a canvas drawn every frame, a script that keeps the processor at work) and
loads it again a moment after each load finishes, until it is ended.

Usage: DISPLAY=:N busy_browser.py
Runs with Debian's interpreter, which has GObject introspection (python3-gi, gir1.2-webkit2-4.1).
"""

import itertools
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402

PAGE = """<!DOCTYPE html><html><head><meta charset="utf-8"><title>busy {number}</title></head>
<body style="margin:0"><canvas id="c" width="800" height="600"></canvas><script>
const context = document.getElementById("c").getContext("2d");
let frame = 0;
function draw() {{
  for (let i = 0; i < 200; ++i) {{
    context.fillStyle = `hsl(${{(frame + i) % 360}}, 80%, 50%)`;
    context.fillRect((i * 37 + frame) % 800, (i * 53) % 600, 40, 40);
  }}
  let sum = 0;
  for (let i = 0; i < 200000; ++i) sum += Math.sqrt(i * frame);
  ++frame;
  requestAnimationFrame(draw);
}}
requestAnimationFrame(draw);
</script></body></html>"""
RELOAD_AFTER_MS = 1500


def main():
    Gtk.init(sys.argv)
    window = Gtk.Window(title="busy browser")
    window.set_default_size(800, 600)
    view = WebKit2.WebView()
    window.add(view)
    numbers = itertools.count()

    def load_next():
        view.load_html(PAGE.format(number=next(numbers)), "http://busy.invalid/")
        return GLib.SOURCE_REMOVE

    def on_load_changed(_view, event):
        if event == WebKit2.LoadEvent.FINISHED:
            GLib.timeout_add(RELOAD_AFTER_MS, load_next)

    view.connect("load-changed", on_load_changed)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    load_next()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
