#!/usr/bin/python3
"""A stand-in catalogue site for the end-to-end test.

    catalogue_server.py --log FILE [--port N] [--port-file FILE] [--time-limit SECONDS]
                        [--installer FILE] [--plan FILE]

Listens on 127.0.0.1 (port 0 picks a free one; the port actually bound is
written to --port-file once the socket listens). Every GET and HEAD is
answered with 200: a small HTML page for .html/.shtml paths and anything
else that is not an .exe, application/octet-stream for .exe (a few bytes,
or the bytes of --installer). Each request's path goes to the log, one line
per request, written at once; requests other than GET are logged as
"METHOD path". The server stops by itself after the time limit, and on
SIGTERM/SIGINT.

The plan, a JSON file the test may rewrite at any time (read again for
every request), changes that:
    {"refuse": true}      nothing listens on the port until this is false again
    {"paths": {"/x.exe": {"status": 404}}}       that status and a small page
    {"paths": {"/x.exe": {"rate": 65536}}}       the body at so many bytes a second
    {"paths": {"/x.exe": {"cut": 1000}}}         the full length announced, this
                                                 much of the body sent, then the
                                                 connection closed
    {"paths": {"/x.exe": {"stall": 1000}}}       this much of the body sent, then
                                                 nothing more while the server runs
    {"paths": {"/x.exe": {"holds": [1000, 2000], "release": "/tmp/r"}}}
                                                 the body held after 1000 bytes
                                                 until the file /tmp/r.0 exists,
                                                 after 2000 until /tmp/r.1 does
"""

import argparse
import http.server
import json
import os
import signal
import sys
import threading
import time

PAGE = (
    "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>catalogue</title></head>"
    "<body><p>{path}</p></body></html>\n"
)
INSTALLER = b"MZ\x90\x00e2e-installer"
CHUNK = 8192
PLAN_POLL = 0.1  # seconds between two looks at the plan's "refuse"


def read_plan(path):
    if not path:
        return {}
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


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
        rule = read_plan(self.server.plan_file).get("paths", {}).get(plain_path, {})
        status = int(rule.get("status", 200))
        if status != 200:
            body = PAGE.format(path=f"{status} {plain_path}").encode("utf-8")
            kind = "text/html; charset=utf-8"
        elif plain_path.lower().endswith(".exe"):
            body = self.server.installer
            kind = "application/octet-stream"
        else:
            body = PAGE.format(path=plain_path).encode("utf-8")
            kind = "text/html; charset=utf-8"
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if not with_body:
            return
        sent = len(body)
        for limit in ("cut", "stall"):
            if limit in rule:
                sent = min(sent, int(rule[limit]))
        rate = float(rule.get("rate", 0))
        # The body goes in pieces that end where it is held.
        holds = sorted(int(h) for h in rule.get("holds", []) if 0 < int(h) < sent)
        cuts = sorted(set(list(range(CHUNK, sent, CHUNK)) + holds + [sent]))
        try:
            start = 0
            for end in cuts:
                self.wfile.write(body[start:end])
                self.wfile.flush()
                start = end
                if end in holds:
                    self._hold_until(f"{rule['release']}.{holds.index(end)}")
                elif rate > 0:
                    time.sleep(CHUNK / rate)
        except (BrokenPipeError, ConnectionResetError):
            return  # the client went away: its business
        if "stall" in rule:
            self.server.stopping.wait()

    def _hold_until(self, release):
        """Waits until the test writes the release file (or the server stops)."""
        while not os.path.exists(release) and not self.server.stopping.wait(0.05):
            pass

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
    parser.add_argument("--installer", help="file whose bytes every .exe answer carries")
    parser.add_argument("--plan", help="JSON file that changes the answers (see above)")
    options = parser.parse_args()

    log = open(options.log, "a", encoding="utf-8")
    log_lock = threading.Lock()
    installer = INSTALLER
    if options.installer:
        with open(options.installer, "rb") as f:
            installer = f.read()

    def make_server(port):
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        server.daemon_threads = True
        server.log = log
        server.log_lock = log_lock
        server.installer = installer
        server.plan_file = options.plan
        server.stopping = stopping
        return server

    stopping = threading.Event()
    server = make_server(options.port)
    port = server.server_address[1]
    if options.port_file:
        # Written under another name and renamed, so a reader never sees half a number.
        partial = options.port_file + ".partial"
        with open(partial, "w", encoding="ascii") as f:
            f.write(f"{port}\n")
        os.replace(partial, options.port_file)

    current = {"server": server}

    def shut_down():
        running = current["server"]
        if running is not None:
            running.shutdown()

    def stop(*_):
        stopping.set()
        # shutdown() waits for serve_forever, which runs in the main thread.
        threading.Thread(target=shut_down, daemon=True).start()

    def refusing():
        return bool(read_plan(options.plan).get("refuse", False))

    # While the plan says to refuse, the listening socket is closed.
    def watch_plan():
        while not stopping.wait(PLAN_POLL):
            if refusing():
                shut_down()

    stopper = threading.Timer(options.time_limit, stop)
    stopper.daemon = True
    stopper.start()
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    threading.Thread(target=watch_plan, daemon=True).start()
    try:
        while not stopping.is_set():
            if current["server"] is None:
                if refusing():
                    stopping.wait(PLAN_POLL)
                    continue
                current["server"] = make_server(port)
            current["server"].serve_forever(poll_interval=0.2)
            current["server"].server_close()
            if not stopping.is_set():
                current["server"] = None
    finally:
        if current["server"] is not None:
            current["server"].server_close()
        log.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
