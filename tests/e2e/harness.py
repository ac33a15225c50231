"""Process, display and X11 helpers for the end-to-end tests.

Every child is started by this module, remembered, and ended by its process-group id when
the test ends, pass or fail. Every wait has a deadline.
"""

import ctypes
import ctypes.util
import fcntl
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls predicate until it gives a true value or the deadline passes."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


# --- network isolation -------------------------------------------------------------------

_NETNS_MARK = "NOVRA_E2E_OWN_NETWORK"


def enter_own_network():
    """Re-runs this script in a private network namespace, so that port 8081 is ours alone even
    when several test runs share the machine. Falls back to the shared network where user
    namespaces are not allowed."""
    if os.environ.get(_NETNS_MARK):
        if os.environ[_NETNS_MARK] == "1":
            _bring_loopback_up()
        return
    unshare = shutil.which("unshare")
    usable = unshare and subprocess.run([unshare, "-rn", "true"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, timeout=10).returncode == 0
    os.environ[_NETNS_MARK] = "1" if usable else "shared"
    if usable:
        os.execv(unshare, [unshare, "-rn", sys.executable, *sys.argv])
    print("note: no private network namespace; using the shared port 8081", file=sys.stderr)


def _bring_loopback_up():
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        request = struct.pack("16sH", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(probe, siocgifflags, request))[1]
        fcntl.ioctl(probe, siocsifflags, struct.pack("16sH", b"lo", flags | iff_up))


# --- children ----------------------------------------------------------------------------

class Children:
    """Owns every process a test starts; `end_all` ends each by its group id."""

    def __init__(self):
        self._processes = []

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, start_new_session=True, **kwargs)
        self._processes.append(process)
        return process

    def end(self, process, grace=3.0):
        if process.poll() is None:
            _signal_group(process.pid, signal.SIGTERM)
            try:
                process.wait(timeout=grace)
            except subprocess.TimeoutExpired:
                pass
        # The web engine's helper processes share the group; end any that remain.
        _signal_group(process.pid, signal.SIGKILL)
        if process.poll() is None:
            process.wait(timeout=grace)

    def end_all(self):
        for process in reversed(self._processes):
            try:
                self.end(process)
            except Exception as error:  # keep ending the others
                print(f"note: could not end process {process.pid}: {error}", file=sys.stderr)
        self._processes.clear()


def _signal_group(group_id, signal_number):
    try:
        os.killpg(group_id, signal_number)
    except ProcessLookupError:
        pass


# --- virtual display ---------------------------------------------------------------------

SCREEN_WIDTH, SCREEN_HEIGHT = 1920, 1080


class VirtualDisplay:
    def log(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def __init__(self, children):
        read_end, write_end = os.pipe()
        self._log = tempfile.TemporaryFile()
        try:
            self.process = children.start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=self._log)
            os.close(write_end)
            write_end = -1
            # Xvfb writes the number and the line end separately and fails if the pipe is
            # closed in between, so read up to the line end.
            reported = b""
            deadline = time.monotonic() + 15
            while not reported.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0, deadline - time.monotonic()))
                check(ready, f"Xvfb did not report a display within 15 s\n{self.log()}")
                chunk = os.read(read_end, 64)
                check(chunk, f"Xvfb ended before reporting a display\n{self.log()}")
                reported += chunk
            number = reported.decode().strip()
            check(number.isdigit(), f"Xvfb reported no display number ({number!r})")
            self.name = f":{number}"
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)


# --- X11 queries ---------------------------------------------------------------------------

def run_tool(argv, display, timeout=10):
    result = subprocess.run(argv, env={**os.environ, "DISPLAY": display}, capture_output=True,
                            text=True, timeout=timeout)
    return result


def find_window(display, title, pid=None, timeout=30):
    """The id of the visible top-level window with exactly this title."""
    def search():
        argv = ["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"]
        result = run_tool(argv, display)
        ids = [int(line) for line in result.stdout.split()]
        return ids[0] if len(ids) == 1 else None
    return wait_for(search, timeout, f"a visible window titled {title!r}")


def visible_windows(display, title):
    argv = ["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"]
    return [int(line) for line in run_tool(argv, display).stdout.split()]


def window_geometry(display, window):
    text = run_tool(["xwininfo", "-id", str(window)], display).stdout
    def number(label):
        match = re.search(rf"{label}:\s+(-?\d+)", text)
        check(match, f"xwininfo gave no {label!r}: {text}")
        return int(match.group(1))
    return {"x": number("Absolute upper-left X"), "y": number("Absolute upper-left Y"),
            "width": number("Width"), "height": number("Height"),
            "viewable": "IsViewable" in text}


def window_properties(display, window, *names):
    return run_tool(["xprop", "-id", str(window), *names], display).stdout


def window_icons(display, window):
    """The _NET_WM_ICON entries as (width, height, [ARGB ...]) triples."""
    text = run_tool(["xprop", "-len", str(16 << 20), "-id", str(window), "-notype", "32c", "_NET_WM_ICON"], display,
                    timeout=60).stdout
    _, _, values = text.partition("=")
    numbers = [int(v) for v in values.replace("\n", " ").split(",") if v.strip()]
    icons = []
    while len(numbers) >= 2:
        width, height = numbers[0], numbers[1]
        icons.append((width, height, numbers[2:2 + width * height]))
        numbers = numbers[2 + width * height:]
    return icons


def capture_ppm(display, window):
    """The window's pixels as a binary PPM, read through xwd and netpbm's xwdtopnm."""
    environment = {**os.environ, "DISPLAY": display}
    xwd = subprocess.run(["xwd", "-silent", "-id", str(window)], env=environment, capture_output=True, timeout=30)
    check(xwd.returncode == 0, f"xwd failed: {xwd.stderr.decode(errors='replace')}")
    ppm = subprocess.run(["xwdtopnm"], input=xwd.stdout, capture_output=True, timeout=30)
    check(ppm.returncode == 0, f"xwdtopnm failed: {ppm.stderr.decode(errors='replace')}")
    return ppm.stdout


def parse_ppm(data):
    """Width, height and pixel bytes (RGB) of a binary, 8-bit PPM."""
    fields, position = [], 2
    check(data[:2] == b"P6", "xwdtopnm did not give a colour PPM")
    while len(fields) < 3:
        while data[position:position + 1].isspace():
            position += 1
        end = position
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[position:end]))
        position = end
    width, height, maximum = fields
    check(maximum == 255, f"unexpected PPM depth {maximum}")
    return width, height, data[position + 1:]


def pixels_where(display, window, predicate):
    """The (x, y) of every pixel of the window whose (r, g, b) satisfies predicate."""
    width, height, pixels = parse_ppm(capture_ppm(display, window))
    return [(i % width, i // width) for i in range(width * height)
            if predicate(pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2])]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_wm_delete(display, window):
    """What a window manager sends when the user closes a window: a WM_PROTOCOLS client
    message carrying WM_DELETE_WINDOW (there is no window manager on the virtual display)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    check(connection, f"cannot open display {display}")
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        check(x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)) != 0,
              "XSendEvent failed")
        x11.XFlush(connection)
    finally:
        x11.XCloseDisplay(connection)


# --- the program under test --------------------------------------------------------------

class Profile:
    """A fresh user for one test: HOME and the XDG folders inside a temporary folder.
    XDG_DATA_HOME points at a folder that does not exist yet, so its creation is tested."""

    def __init__(self):
        self._temporary = tempfile.TemporaryDirectory(prefix="novra-e2e-")
        self.root = self._temporary.name
        self.home = os.path.join(self.root, "home")
        self.data_home = os.path.join(self.home, "deep", "data")
        self.config_home = os.path.join(self.home, ".config")
        self.runtime_dir = os.path.join(self.root, "runtime")
        os.makedirs(self.home)
        os.makedirs(self.runtime_dir, mode=0o700)

    @property
    def data_folder(self):
        return os.path.join(self.data_home, "com.novra.wallet")

    def environment(self, display):
        environment = {key: value for key, value in os.environ.items()
                       if not key.lower().endswith("_proxy") and key not in
                       ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "XAUTHORITY", "XDG_CACHE_HOME")}
        environment.update({
            "DISPLAY": display, "HOME": self.home, "XDG_DATA_HOME": self.data_home,
            "XDG_CONFIG_HOME": self.config_home, "XDG_RUNTIME_DIR": self.runtime_dir,
            "DBUS_SESSION_BUS_ADDRESS": "disabled:", "NO_AT_BRIDGE": "1", "GDK_BACKEND": "x11",
            # A GLib critical (a handler disconnected from a finalised object, say) aborts the
            # program, so the exit status checks catch it.
            "G_DEBUG": "fatal-criticals",
        })
        return environment

    def cleanup(self):
        self._temporary.cleanup()


class RunningProgram:
    def __init__(self, children, argv, environment):
        self._stderr = tempfile.TemporaryFile()
        self.process = children.start(argv, env=environment, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=self._stderr)

    def wait(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout:.0f} s")

    def alive(self):
        return self.process.poll() is None

    def stderr(self):
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")
