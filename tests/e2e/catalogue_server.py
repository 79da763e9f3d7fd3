#!/usr/bin/python3
"""A stand-in catalogue site for the end-to-end test.

    catalogue_server.py --log FILE [--port N] [--port-file FILE] [--time-limit SECONDS]

Listens on 127.0.0.1 (port 0 picks a free one; the port actually bound is
written to --port-file once the socket listens). Every GET and HEAD is
answered with 200: a small HTML page for .html/.shtml paths and anything
else that is not an .exe, a few bytes of application/octet-stream for .exe.
Each request's path goes to the log, one line per request, written at once;
requests other than GET are logged as "METHOD path". The server stops by
itself after the time limit, and on SIGTERM/SIGINT.
"""

import argparse
import http.server
import os
import signal
import sys
import threading

PAGE = (
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>catalogue</title></head>"
    "<body><p>{path}</p></body></html>\n"
)
INSTALLER = b"MZ\x90\x00e2e-installer"


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "CatalogueE2E/1.0"
    protocol_version = "HTTP/1.0"

    def _record(self):
        line = self.path if self.command == "GET" else f"{self.command} {self.path}"
        with self.server.log_lock:
            self.server.log.write(line + "\n")
            self.server.log.flush()

    def _answer(self, with_body):
        self._record()
        plain_path = self.path.split("?", 1)[0].split("#", 1)[0]
        if plain_path.lower().endswith(".exe"):
            body = INSTALLER
            kind = "application/octet-stream"
        else:
            body = PAGE.format(path=plain_path).encode("utf-8")
            kind = "text/html; charset=utf-8"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def do_GET(self):
        self._answer(True)

    def do_HEAD(self):
        self._answer(False)

    def do_POST(self):
        self._answer(True)

    def log_message(self, format, *args):
        pass  # the request log is the record; no chatter on stderr


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--log", required=True, help="file the request paths are appended to")
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1 (0: any free one)")
    parser.add_argument("--port-file", help="file the bound port is written to")
    parser.add_argument("--time-limit", type=float, default=300.0,
                        help="seconds after which the server stops by itself")
    options = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    server.daemon_threads = True
    server.log = open(options.log, "a", encoding="utf-8")
    server.log_lock = threading.Lock()

    if options.port_file:
        # Written under another name and renamed, so a reader never sees half a number.
        partial = options.port_file + ".partial"
        with open(partial, "w", encoding="ascii") as f:
            f.write(f"{server.server_address[1]}\n")
        os.replace(partial, options.port_file)

    stopper = threading.Timer(options.time_limit, server.shutdown)
    stopper.daemon = True
    stopper.start()

    def stop(signum, frame):
        # shutdown() waits for serve_forever, which runs in this thread.
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        server.serve_forever(poll_interval=0.2)
    finally:
        server.server_close()
        server.log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
