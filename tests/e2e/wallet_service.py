"""A stand-in for the local wallet service on 127.0.0.1 at the main window's port, run in a
thread of the test.

It serves one page at "/" (chosen by the test), records every request it receives, and
collects the JSON results that the page's probes POST back to "/results". Further pages are
served at "/pages/<file>", and "/held" answers with held.html only once the test releases it
(a load that stays in progress). What a page says on its way ("/progress", and its uncaught
errors, through pages/said.js) is kept to tell where it stopped when a result does not come.
"""

import http.server
import json
import os
import queue
import socket
import struct
import threading
import time
from urllib.parse import urlsplit

from harness import Failure, main_window_record

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
PORT = urlsplit(main_window_record()["address"]).port


class WalletService:
    def __init__(self, page, port=PORT):
        self.page = page
        self.requests = []
        self.results = queue.Queue()
        self.said = []
        self._last_heard = 0.0
        self._lock = threading.Lock()
        self.release = threading.Event()
        # Further answers the test sets up: path -> (content type, bytes).
        self.answers = {}
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                service._record(self)
                path = self.path.split("?")[0]
                if path == "/to-own-origin":
                    # A redirect of the wallet's own server into the program's own origin.
                    self.send_response(302)
                    self.send_header("Location", "novra://localhost/")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                if path == "/redirect-elsewhere":
                    # A redirect of the wallet's own server to another site.
                    self.send_response(302)
                    self.send_header("Location", "http://127.0.0.1:8081/pages/leave_other.html?route=redirect")
                    self.send_header("Content-Length", "0")
                    self.end_headers()
                    return
                if path in service.answers:
                    self._answer(200, *service.answers[path])
                    return
                page = service.page
                if path.startswith("/pages/") and os.path.isfile(os.path.join(PAGES, os.path.basename(path))):
                    page = os.path.basename(path)
                elif path == "/held":
                    service.release.wait(60)
                    page = "held.html"
                elif path != "/":
                    self._answer(404, "text/plain", b"not found")
                    return
                content_type = "text/javascript" if page.endswith(".js") else "text/html; charset=utf-8"
                with open(os.path.join(PAGES, page), "rb") as page_file:
                    try:
                        self._answer(200, content_type, page_file.read())
                    except (BrokenPipeError, ConnectionResetError):
                        pass  # the engine gave up the load (a held load that was stopped)

            def do_POST(self):
                service._record(self)
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(min(length, 1 << 20))
                if self.path == "/results":
                    result = json.loads(body)
                    with service._lock:
                        service.said.append(("result", result))
                    service.results.put(result)
                elif self.path == "/progress":
                    with service._lock:
                        service.said.append(("progress", body.decode(errors="replace")))
                        service._last_heard = time.monotonic()
                self._answer(204, "text/plain", b"")

            def _answer(self, status, content_type, body):
                self.send_response(status)
                self.send_header("Content-Type", content_type)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Cache-Control", "no-store")
                self.end_headers()
                self.wfile.write(body)

        class Server(http.server.ThreadingHTTPServer):
            daemon_threads = True
            allow_reuse_address = True

        self._server = Server(("127.0.0.1", port), Handler)
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def _record(self, handler):
        with self._lock:
            self.requests.append({"method": handler.command, "path": handler.path,
                                  "headers": dict(handler.headers), "time": time.monotonic()})

    def request_count(self):
        with self._lock:
            return len(self.requests)

    def wait_results(self, timeout):
        try:
            return self.results.get(timeout=timeout)
        except queue.Empty:
            return None

    def next_result(self, timeout, what):
        """The page's next result. The deadline is timeout after the call or after the page last
        said something on its way, whichever is later (a page at work on a slow machine is not
        cut short); past it, a failure that tells what the pages last said."""
        start = time.monotonic()
        while True:
            with self._lock:
                heard = self._last_heard
            remaining = max(start, heard) + timeout - time.monotonic()
            if remaining <= 0:
                raise Failure(f"no result from the page for {what}: nothing heard for {timeout:.0f} s\n"
                              f"{self.last_words()}")
            try:
                return self.results.get(timeout=min(remaining, 1.0))
            except queue.Empty:
                pass

    def last_words(self):
        """What the pages said last and which requests came, for a failure's report."""
        with self._lock:
            said = self.said[-5:]
            requests = [f"{r['method']} {r['path']}" for r in self.requests[-12:]]
        lines = [f"  {kind}: {text}" for kind, text in said] or ["  nothing"]
        return ("the pages last said:\n" + "\n".join(lines) + "\nthe last requests: " +
                (", ".join(requests) if requests else "none"))

    def stop(self):
        self.release.set()
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=5)


class _RawPort:
    """The wallet's port held by a plain listening socket; each accepted connection goes to
    _take(connection) on a thread of its own until stop()."""

    def __init__(self, port=PORT):
        self._lock = threading.Lock()
        self._socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self._socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self._socket.bind(("127.0.0.1", port))
        self._socket.listen(16)
        self._thread = threading.Thread(target=self._serve, daemon=True)
        self._thread.start()

    def _serve(self):
        while True:
            try:
                connection, _ = self._socket.accept()
            except OSError:
                return
            with self._lock:
                self._take(connection)

    def _take(self, connection):
        raise NotImplementedError

    def stop(self):
        self._socket.shutdown(socket.SHUT_RDWR)
        self._socket.close()
        self._thread.join(timeout=5)


class SilentPort(_RawPort):
    """The wallet's port with nothing answering on it: each connection is counted and reset at once, so
    the engine sees a failed load exactly as if no service were there, and the test sees when
    (and how often) the engine tried."""

    def __init__(self, port=PORT):
        self.attempts = []
        super().__init__(port)

    def _take(self, connection):
        self.attempts.append(time.monotonic())
        connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        connection.close()

    def attempt_count(self):
        with self._lock:
            return len(self.attempts)


class HangingPort(_RawPort):
    """The wallet's port taking every connection and never answering on it: a wallet service that
    has stopped responding. The connections stay open until stop()."""

    def __init__(self, port=PORT):
        self._connections = []
        super().__init__(port)

    def _take(self, connection):
        self._connections.append(connection)

    def connection_count(self):
        with self._lock:
            return len(self._connections)

    def stop(self):
        super().stop()
        with self._lock:
            for connection in self._connections:
                connection.close()
