"""A stand-in for the local wallet service on 127.0.0.1:8081, run in a thread of the test.

It serves one page at "/" (chosen by the test), records every request it receives, and
collects the JSON results that the page's probes POST back to "/results".
"""

import http.server
import json
import os
import queue
import threading
import time

PAGES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages")
PORT = 8081


class WalletService:
    def __init__(self, page, port=PORT):
        self.page = page
        self.requests = []
        self.results = queue.Queue()
        self._lock = threading.Lock()
        service = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                service._record(self)
                if self.path.split("?")[0] != "/":
                    self._answer(404, "text/plain", b"not found")
                    return
                with open(os.path.join(PAGES, service.page), "rb") as page_file:
                    self._answer(200, "text/html; charset=utf-8", page_file.read())

            def do_POST(self):
                service._record(self)
                length = int(self.headers.get("Content-Length") or 0)
                body = self.rfile.read(min(length, 1 << 20))
                if self.path == "/results":
                    service.results.put(json.loads(body))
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
                                  "time": time.monotonic()})

    def request_count(self):
        with self._lock:
            return len(self.requests)

    def wait_results(self, timeout):
        try:
            return self.results.get(timeout=timeout)
        except queue.Empty:
            return None

    def stop(self):
        self._server.shutdown()
        self._server.server_close()
        self._thread.join(timeout=5)
