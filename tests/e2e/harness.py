"""Process, display and X11 helpers for the end-to-end tests.

Every child is started by this module, remembered, and ended by its process-group id when
the test ends, pass or fail. Every wait has a deadline.
"""

import ctypes
import ctypes.util
import fcntl
import json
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


_main_window = None


def main_window_record():
    """The main window's record (label, title, address, size, minimum size, centring) as the
    build wrote it from the program's own record builder; NOVRA_MAIN_WINDOW_RECORD names it."""
    global _main_window
    if _main_window is None:
        path = os.environ.get("NOVRA_MAIN_WINDOW_RECORD")
        check(path, "NOVRA_MAIN_WINDOW_RECORD names no file (the build writes main_window.json)")
        with open(path, encoding="utf-8") as record:
            _main_window = json.load(record)
    return _main_window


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
    """Re-runs this script in a private network namespace, so that the wallet's port is ours alone even
    when several test runs share the machine. Root gets one with its user namespace mapping root
    to itself. An ordinary user gets one through sudo, without a user namespace: in one, the
    files of root (/ among them) would show as owned by nobody, and the program refuses folders
    that others own. Falls back to the shared network where neither is allowed."""
    mode = os.environ.get(_NETNS_MARK)
    if mode == "1":
        _bring_loopback_up()
    if mode:
        return  # (a run through sudo has become the caller again as this module was loaded)
    unshare = shutil.which("unshare")
    if unshare and os.geteuid() == 0 and _runs(unshare, "-rn", "true"):
        os.environ[_NETNS_MARK] = "1"
        os.execv(unshare, [unshare, "-rn", sys.executable, *sys.argv])
    sudo = shutil.which("sudo")
    if unshare and sudo and _runs(sudo, "-n", unshare, "--net", "true"):
        _run_through_sudo(sudo, unshare)
    os.environ[_NETNS_MARK] = "shared"
    why = "" if os.geteuid() == 0 else (" (sudo is missing or asks for a password, and in a user namespace of "
                                        "an ordinary user root's files show as nobody's)")
    print(f"note: no private network namespace{why}; using the shared wallet port", file=sys.stderr)


def _runs(*argv):
    return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          timeout=10).returncode == 0


_CALLER_RECORD = "NOVRA_E2E_CALLER"


def _run_through_sudo(sudo, unshare):
    """Re-runs this script as root in a new network namespace; it becomes the caller again (ids,
    groups, umask, environment, read from a record only the caller can read) before anything else
    runs."""
    umask = os.umask(0o077)
    os.umask(umask)
    descriptor, record = tempfile.mkstemp(prefix="novra-e2e-caller-", suffix=".json")
    with os.fdopen(descriptor, "w") as caller:
        json.dump({"uid": os.getuid(), "gid": os.getgid(), "groups": os.getgroups(), "umask": umask,
                   "environment": {**os.environ, _NETNS_MARK: "through sudo"}}, caller)
    env = shutil.which("env")
    os.execv(sudo, [sudo, "-n", unshare, "--net", "--", env, f"{_NETNS_MARK}=sudo", f"{_CALLER_RECORD}={record}",
                    sys.executable, *sys.argv])


def _become_caller_again():
    record = os.environ.get(_CALLER_RECORD)
    check(record, f"{_NETNS_MARK}=sudo without {_CALLER_RECORD}")
    with open(record, encoding="utf-8") as caller_file:
        caller = json.load(caller_file)
    # sudo names the user who called it; the record must be that user's.
    uid, gid = int(os.environ["SUDO_UID"]), int(os.environ["SUDO_GID"])
    check((uid, gid) == (caller["uid"], caller["gid"]) and os.stat(record).st_uid == uid,
          f"the caller's record {record} is not of the user who called sudo")
    os.unlink(record)
    os.setgroups(caller["groups"])
    os.setgid(gid)
    os.setuid(uid)
    check(os.getuid() == os.geteuid() == uid and os.getgid() == os.getegid() == gid, "the caller's ids not taken back")
    os.umask(caller["umask"])
    os.environ.clear()
    os.environ.update(caller["environment"])
    # A process that changed its ids is kept from being traced and from its own /proc entries'
    # ownership; the caller's own process had neither restriction.
    pr_set_dumpable = 4
    ctypes.CDLL(None).prctl(pr_set_dumpable, 1, 0, 0, 0)


def _bring_loopback_up():
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        request = struct.pack("16sH", b"lo", 0)
        flags = struct.unpack("16sH", fcntl.ioctl(probe, siocgifflags, request))[1]
        fcntl.ioctl(probe, siocsifflags, struct.pack("16sH", b"lo", flags | iff_up))


# As soon as this module is loaded: the test's other modules read the caller's environment as
# they load.
if os.environ.get(_NETNS_MARK) == "sudo":
    _bring_loopback_up()
    _become_caller_again()


# --- children ----------------------------------------------------------------------------

class Children:
    """Owns every process a test starts; `end_all` ends each with its process group.

    A group is signalled only while its leader is not yet collected: until then no other
    process can be given its id, so the signal cannot reach a stranger's processes (on a busy
    machine process ids come round again within minutes)."""

    def __init__(self):
        self._processes = []

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, start_new_session=True, **kwargs)
        self._processes.append(process)
        return process

    def wait(self, process, timeout, group_grace=10.0):
        """The exit status, once the process has ended and the rest of its group (the web
        engine's helper processes, which end when they notice) has ended too; what is still
        there after group_grace is ended. Raises subprocess.TimeoutExpired."""
        if process.returncode is None:
            if not _await_exit(process, timeout):
                raise subprocess.TimeoutExpired(process.args, timeout)
            try:
                wait_for(lambda: not group_members(process.pid), group_grace,
                         "the program's helper processes to end")
            except Failure:
                _signal_group(process.pid, signal.SIGKILL)
        return process.wait()

    def end(self, process, grace=3.0):
        if process.returncode is not None:
            return  # collected: its id may already be someone else's
        if not exited(process):
            _signal_group(process.pid, signal.SIGTERM)
            _await_exit(process, grace)
        # The web engine's helper processes share the group; end any that remain.
        _signal_group(process.pid, signal.SIGKILL)
        process.wait(timeout=grace)

    def end_all(self):
        for process in reversed(self._processes):
            try:
                self.end(process)
            except Exception as error:  # keep ending the others
                print(f"note: could not end process {process.pid}: {error}", file=sys.stderr)
        self._processes.clear()


def exited(process):
    """Whether the process has ended, without collecting it (Popen.poll would)."""
    if process.returncode is not None:
        return True
    return os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None


def _await_exit(process, timeout):
    """Waits until the process has ended, leaving it uncollected; False at the deadline."""
    if process.returncode is not None:
        return True
    descriptor = os.pidfd_open(process.pid)
    try:
        waiter = select.poll()
        waiter.register(descriptor, select.POLLIN)
        return bool(waiter.poll(max(0.0, timeout) * 1000))
    finally:
        os.close(descriptor)


def process_stats():
    """(process id, the fields of its /proc stat after the command name) of each process that can be
    read now: [0] the state, [1] the parent, [2] the process group, [11] and [12] user and system ticks."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                # The command name may itself hold spaces and parentheses.
                yield int(entry), stat.read().rpartition(")")[2].split()
        except OSError:
            continue


def group_members(group_id):
    """The processes of the group other than those that have ended and wait to be collected."""
    return [pid for pid, fields in process_stats() if int(fields[2]) == group_id and fields[0] != "Z"]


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
                # Only the abstract socket, which belongs to this test's network namespace: the
                # socket file in /tmp/.X11-unix is shared with every other server on the
                # machine that took the same number in a namespace of its own (a server
                # that picks its number with -displayfd takes no lock file).
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp", "-nolisten", "unix", "-noreset"],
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
        self._confirm()

    def _confirm(self):
        """That the display answering to the name is the server this test started: a fresh
        screen of the size asked for, with nothing shown on it."""
        check(not exited(self.process), f"Xvfb ended after reporting {self.name}\n{self.log()}")
        with XConnection(self.name) as connection:
            size = connection.screen_size()
            check(size == (SCREEN_WIDTH, SCREEN_HEIGHT), f"display {self.name} has a {size} screen, not ours")
            shown = connection.top_level_windows()
            check(not shown, f"display {self.name} already shows windows {shown}, so it is not ours")


# --- X11 queries ---------------------------------------------------------------------------

def run_tool(argv, display, timeout=10):
    result = subprocess.run(argv, env={**os.environ, "DISPLAY": display}, capture_output=True,
                            text=True, timeout=timeout)
    return result


def find_window(display, title, pid=None, timeout=30):
    """The id of the one visible top-level window with exactly this title (and of the process
    pid, when given)."""
    def search():
        ids = visible_windows(display, title, pid)
        return ids[0] if len(ids) == 1 else None
    owner = f" of process {pid}" if pid is not None else ""
    return wait_for(search, timeout, f"one visible window titled {title!r}{owner}")


def visible_windows(display, title, pid=None):
    """The visible top-level windows with exactly this title (and of the process pid)."""
    with XConnection(display) as connection:
        return [window["id"] for window in connection.top_level_windows()
                if window["title"] == title and (pid is None or window["pid"] == pid)]


def windows_of(display, pid):
    """The visible top-level windows of the process pid, whatever their titles."""
    with XConnection(display) as connection:
        return [window["id"] for window in connection.top_level_windows() if window["pid"] == pid]


def focus_window(display, window, timeout=10):
    """What a window manager does before the user types: gives the window the input focus,
    and waits until the server has it there."""
    with XConnection(display) as connection:
        connection.set_focus(window)
        wait_for(lambda: connection.focus_within(window), timeout, f"the input focus in window {window}")


def move_pointer(display, window, x, y, timeout=10):
    """Moves the pointer to (x, y) of the window as the user would, and waits until the
    server has it there."""
    result = run_tool(["xdotool", "mousemove", "--window", str(window), str(x), str(y)], display)
    check(result.returncode == 0, f"xdotool mousemove failed: {result.stderr}")
    with XConnection(display) as connection:
        wait_for(lambda: connection.pointer_in(window) == (x, y), timeout,
                 f"the pointer at ({x},{y}) of window {window}")


def click(display, window, x, y, button=1):
    """A click at (x, y) of the window, where the pointer has first arrived. The window is raised
    first: popups open over the main window, and no window manager raises a window clicked in."""
    result = run_tool(["xdotool", "windowraise", str(window)], display)
    check(result.returncode == 0, f"xdotool windowraise failed: {result.stderr}")
    move_pointer(display, window, x, y)
    result = run_tool(["xdotool", "click", str(button)], display)
    check(result.returncode == 0, f"xdotool click failed: {result.stderr}")


def centre_in(display, window):
    """The window's centre in its own coordinates, from its geometry."""
    geometry = window_geometry(display, window)
    return geometry["width"] // 2, geometry["height"] // 2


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


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_ERROR_HANDLER_TYPE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _ignore_x_error(_display, _event):
    # A window may go away between listing it and asking about it; the call then fails and
    # the window is left out. Xlib's own handler would end this process.
    return 0


_ignore_x_error_handler = _ERROR_HANDLER_TYPE(_ignore_x_error)
_xlib = None


def _x11():
    global _xlib
    if _xlib is None:
        x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        pointer, window, atom = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong
        for name, result, arguments in [
                ("XOpenDisplay", pointer, [ctypes.c_char_p]),
                ("XCloseDisplay", ctypes.c_int, [pointer]),
                ("XSetErrorHandler", pointer, [_ERROR_HANDLER_TYPE]),
                ("XDefaultRootWindow", window, [pointer]),
                ("XDefaultScreen", ctypes.c_int, [pointer]),
                ("XDisplayWidth", ctypes.c_int, [pointer, ctypes.c_int]),
                ("XDisplayHeight", ctypes.c_int, [pointer, ctypes.c_int]),
                ("XInternAtom", atom, [pointer, ctypes.c_char_p, ctypes.c_int]),
                ("XQueryTree", ctypes.c_int, [pointer, window, ctypes.POINTER(window), ctypes.POINTER(window),
                                              ctypes.POINTER(ctypes.POINTER(window)),
                                              ctypes.POINTER(ctypes.c_uint)]),
                ("XGetWindowAttributes", ctypes.c_int, [pointer, window, ctypes.POINTER(_WindowAttributes)]),
                ("XGetWindowProperty", ctypes.c_int,
                 [pointer, window, atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, atom, ctypes.POINTER(atom),
                  ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                  ctypes.POINTER(ctypes.c_void_p)]),
                ("XFree", ctypes.c_int, [pointer]),
                ("XSetInputFocus", ctypes.c_int, [pointer, window, ctypes.c_int, ctypes.c_ulong]),
                ("XGetInputFocus", ctypes.c_int, [pointer, ctypes.POINTER(window), ctypes.POINTER(ctypes.c_int)]),
                ("XQueryPointer", ctypes.c_int,
                 [pointer, window, ctypes.POINTER(window), ctypes.POINTER(window), ctypes.POINTER(ctypes.c_int),
                  ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                  ctypes.POINTER(ctypes.c_uint)]),
                ("XSync", ctypes.c_int, [pointer, ctypes.c_int])]:
            function = getattr(x11, name)
            function.restype, function.argtypes = result, arguments
        x11.XSetErrorHandler(_ignore_x_error_handler)
        _xlib = x11
    return _xlib


class XConnection:
    """A connection to the display for the test's own questions, read from the server directly
    (a tool that lists windows ends with an X error when one goes away as it reads)."""

    def __init__(self, display):
        self._x = _x11()
        self._display = display

    def __enter__(self):
        self._connection = self._x.XOpenDisplay(self._display.encode())
        check(self._connection, f"cannot open display {self._display}")
        self._root = self._x.XDefaultRootWindow(self._connection)
        return self

    def __exit__(self, *_):
        self._x.XCloseDisplay(self._connection)

    def screen_size(self):
        screen = self._x.XDefaultScreen(self._connection)
        return (self._x.XDisplayWidth(self._connection, screen), self._x.XDisplayHeight(self._connection, screen))

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self._x.XQueryTree(self._connection, window, ctypes.byref(root), ctypes.byref(parent),
                                  ctypes.byref(children), ctypes.byref(count)):
            return None, []
        ids = [children[i] for i in range(count.value)]
        if children:
            self._x.XFree(children)
        return parent.value, ids

    def _property(self, window, name, kind):
        atom = self._x.XInternAtom(self._connection, name.encode(), 0)
        kind_atom = self._x.XInternAtom(self._connection, kind.encode(), 0)
        actual, form = ctypes.c_ulong(), ctypes.c_int()
        count, left, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self._x.XGetWindowProperty(self._connection, window, atom, 0, 1 << 16, 0, kind_atom,
                                            ctypes.byref(actual), ctypes.byref(form), ctypes.byref(count),
                                            ctypes.byref(left), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            if actual.value != kind_atom:
                return None
            if form.value == 32:  # Xlib hands 32-bit items over as longs
                return list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
            return ctypes.string_at(data, count.value).decode(errors="replace")
        finally:
            self._x.XFree(data)

    def top_level_windows(self):
        """The shown windows at the top of the tree (there is no window manager to reparent
        them): id, title and the process id the toolkit gave (_NET_WM_PID)."""
        shown = []
        for window in self._children(self._root)[1]:
            attributes = _WindowAttributes()
            if not self._x.XGetWindowAttributes(self._connection, window, ctypes.byref(attributes)):
                continue
            if attributes.map_state != 2:  # IsViewable
                continue
            title = self._property(window, "_NET_WM_NAME", "UTF8_STRING")
            if title is None:
                title = self._property(window, "WM_NAME", "STRING")
            pid = self._property(window, "_NET_WM_PID", "CARDINAL")
            shown.append({"id": window, "title": title, "pid": pid[0] if pid else None})
        return shown

    def set_focus(self, window):
        revert_to_parent, current_time = 2, 0
        self._x.XSetInputFocus(self._connection, window, revert_to_parent, current_time)
        self._x.XSync(self._connection, 0)

    def focus_within(self, window):
        focused, revert = ctypes.c_ulong(), ctypes.c_int()
        self._x.XGetInputFocus(self._connection, ctypes.byref(focused), ctypes.byref(revert))
        current = focused.value
        while current and current != self._root:
            if current == window:
                return True
            current = self._children(current)[0]
        return False

    def pointer_in(self, window):
        """The pointer's position in the window's coordinates."""
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        root_x, root_y, x, y, mask = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint()
        if not self._x.XQueryPointer(self._connection, window, ctypes.byref(root), ctypes.byref(child),
                                     ctypes.byref(root_x), ctypes.byref(root_y), ctypes.byref(x), ctypes.byref(y),
                                     ctypes.byref(mask)):
            return None
        return (x.value, y.value)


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
        self._children = children
        self._stderr = tempfile.TemporaryFile()
        self.process = children.start(argv, env=environment, stdin=subprocess.DEVNULL,
                                      stdout=subprocess.DEVNULL, stderr=self._stderr)

    @property
    def pid(self):
        return self.process.pid

    def wait(self, timeout):
        try:
            return self._children.wait(self.process, timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not end within {timeout:.0f} s") from None

    def alive(self):
        return not exited(self.process)

    def stderr(self):
        self._stderr.seek(0)
        return self._stderr.read().decode(errors="replace")
