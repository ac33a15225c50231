#!/usr/bin/env python3
"""A demo wallet service: one page on 127.0.0.1:8081 that shows what the NOVRA Wallet window does.

It is not a wallet. It stands in for the wallet service on a machine that has none, so that
`scripts/run.sh` and the screenshot show a page instead of a connection error. Standard library only.

Usage: wallet_demo.py [--port 8081]
"""

import argparse
import http.server
import os
import signal
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Path → (file in demo/, content type, extra headers).
ROUTES = {
    "/": ("index.html", "text/html; charset=utf-8", {}),
    "/novra-demo.txt": ("novra-demo.txt", "text/plain; charset=utf-8",
                        {"Content-Disposition": 'attachment; filename="novra-demo.txt"'}),
}


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "NovraDemo/1"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self._serve(send_body=False)

    def do_GET(self):
        self._serve(send_body=True)

    def _serve(self, send_body):
        route = ROUTES.get(self.path.split("?", 1)[0])
        if route is None:
            body, content_type, headers, status = b"not found\n", "text/plain", {}, 404
        else:
            name, content_type, headers = route
            with open(os.path.join(HERE, name), "rb") as page:
                body, status = page.read(), 200
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        for name, value in headers.items():
            self.send_header(name, value)
        self.end_headers()
        if send_body:
            self.wfile.write(body)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description="NOVRA Wallet demo page on 127.0.0.1")
    parser.add_argument("--port", type=int, default=8081)
    port = parser.parse_args().port
    try:
        server = Server(("127.0.0.1", port), Handler)
    except OSError as error:
        print(f"wallet_demo: cannot listen on 127.0.0.1:{port}: {error.strerror}", file=sys.stderr)
        return 1
    # A plain kill ends the service as quietly as Ctrl+C does.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print(f"NOVRA demo wallet service on http://127.0.0.1:{port}/ (not a wallet)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
