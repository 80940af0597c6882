#!/usr/bin/env python3
"""The update file server for the update tests, on a loopback port.

    file_server.py --root DIR [--fail PATH:COUNT ...] [--fail-headers LINES:BYTES]
                   [--flood PATH:BYTES ...] [--trickle PATH:BYTES ...] [--no-length PATH ...]
                   [--announce PATH:BYTES ...] [--close-after N] [--lifetime SECONDS] [--fork]
                   [--fail-line LINE] [--fail-body TEXT] [--redirect-loop PATH ...]

Prints "PORT <n>" and serves until killed, until the process that started
it ends, or, with --lifetime, until that many seconds have passed:

    GET /<ver>/FullFiles/<rel>_<ver>.zip
        the file DIR/<rel> as a zip archive holding it as its first entry;
        a file that begins with "QVRYENCRYPTION", or whose name ends in
        ".raw", is sent as it is (without the ".raw" in the request)
    GET /<ver>/AppFiles/<name>
        the file DIR/AppFiles/<name> as it is
    GET /hits
        JSON: how many GETs each path had, and under "floods at once" the
        most answers of --flood paths that were on their way at one time

--fail PATH:COUNT answers the first COUNT GETs of PATH (the URL path) with
status 500; with --fail-headers LINES:BYTES each such answer carries LINES
extra header lines of BYTES bytes each, line end included. --flood
PATH:BYTES answers every GET of PATH with BYTES of text and no length,
ending the body by closing the connection, as a server that streams
whatever it has. --trickle PATH:BYTES answers every GET of PATH with a
length of BYTES and sends one byte of it every half second, as a server
that is barely alive: fast enough for any minimum speed. --no-length PATH
sends the answer of PATH without a length, ending it by closing the
connection; --announce PATH:BYTES announces BYTES as its length but sends
only what it has and closes. Files sent as they are go out with sendfile,
so the server keeps up with a client that writes to disk. Every other path
that names no file is a 404.
--fail-line LINE adds LINE as it is as one more header line of each
planned failure, and --fail-body TEXT sends TEXT (UTF-8) as its body
instead of "planned failure": a server that writes what it likes into the
texts a client logs. --redirect-loop PATH answers every GET of PATH with a
302 to PATH itself, for ever.
--close-after N closes every connection after its Nth answer without
announcing it, as a server whose keep-alive time ran out does. --fork serves
each connection in a process of its own, as a production server serves
connections in parallel (threads of one Python process take turns); hits and
planned failures are then counted per connection.
"""

import argparse
import io
import json
import os
import re
import socket
import sys
import threading
import time
import zipfile
import socketserver
from http.server import HTTPServer, ThreadingHTTPServer
from urllib.parse import unquote, urlsplit

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "peer"))
from steady_http import SteadyHandler, serve_while_parent_lives  # noqa: E402

SIGN = b"QVRYENCRYPTION"
FULL = re.compile(r"^/([^/]+)/FullFiles/(.+)_([^/_]+)\.zip$")
APP = re.compile(r"^/([^/]+)/AppFiles/(.+)$")


class Handler(SteadyHandler):
    def setup(self):
        super().setup()
        # Head and body go out as separate writes; without this a client
        # that keeps the connection waits for the delayed ACK every time.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def send_head(self, status, length, kind, extra_lines=(0, 0)):
        """Sends the status and headers; the length as the options for this path say."""
        path = unquote(urlsplit(self.path).path)
        self.send_response(status)
        count, size = extra_lines
        if status == 500 and self.server.fail_line:
            self._headers_buffer.append(self.server.fail_line + b"\r\n")
        for index in range(count):
            name = "X-Filler-%06d" % index
            self.send_header(name, "h" * (size - len(name) - 4))  # ": " and the line end
        self.send_header("Content-Type", kind)
        if path in self.server.unannounced:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(self.server.announced.get(path, length)))
            if path in self.server.announced:
                self.close_connection = True
        self.end_headers()

    def answered_once(self):
        self.answered = getattr(self, "answered", 0) + 1
        if self.server.close_after and self.answered >= self.server.close_after:
            self.close_connection = True

    def answer(self, status, body, kind="application/octet-stream", extra_lines=(0, 0)):
        self.send_head(status, len(body), kind, extra_lines)
        try:
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True  # the client refused the rest
            return
        self.answered_once()

    def answer_file(self, path):
        with open(path, "rb") as source:
            self.send_head(200, os.fstat(source.fileno()).st_size, "application/octet-stream")
            try:
                self.wfile.flush()
                self.connection.sendfile(source)
            except (BrokenPipeError, ConnectionResetError):
                self.close_connection = True
                return
        self.answered_once()

    def flood(self, size):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        block = b"A" * 65536
        with self.server.lock:
            self.server.flooding += 1
            most = self.server.hits.get("floods at once", 0)
            self.server.hits["floods at once"] = max(most, self.server.flooding)
        try:
            while size > 0:
                self.wfile.write(block[:min(size, len(block))])
                size -= len(block)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client had enough
        finally:
            with self.server.lock:
                self.server.flooding -= 1

    def trickle(self, size):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.end_headers()
        self.close_connection = True
        try:
            for _ in range(size):
                self.wfile.write(b"A")
                self.wfile.flush()
                time.sleep(0.5)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up

    def inside_root(self, relative):
        root = os.path.realpath(self.server.root)
        path = os.path.realpath(os.path.join(root, relative))
        return path if path.startswith(root + os.sep) and os.path.isfile(path) else None

    def do_GET(self):
        path = unquote(urlsplit(self.path).path)
        with self.server.lock:
            self.server.hits[path] = self.server.hits.get(path, 0) + 1
            failures = self.server.failures.get(path, 0)
            if failures > 0:
                self.server.failures[path] = failures - 1
        if path == "/hits":
            return self.answer(200, json.dumps(self.server.hits).encode(), "application/json")
        if failures > 0:
            return self.answer(500, self.server.fail_body, extra_lines=self.server.fail_headers)
        if path in self.server.redirect_loops:
            self.send_response(302)
            self.send_header("Location", path)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return self.answered_once()
        if path in self.server.floods:
            return self.flood(self.server.floods[path])
        if path in self.server.trickles:
            return self.trickle(self.server.trickles[path])
        match = FULL.match(path)
        if match and match.group(1) == match.group(3):
            relative = match.group(2)
            raw = self.inside_root(relative + ".raw")
            if raw:
                return self.answer_file(raw)
            found = self.inside_root(relative)
            if not found:
                return self.answer(404, b"no such file")
            with open(found, "rb") as source:
                if source.read(len(SIGN)) == SIGN:
                    return self.answer_file(found)
            data = open(found, "rb").read()
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
                archive.writestr(os.path.basename(relative), data)
            return self.answer(200, buffer.getvalue(), "application/zip")
        match = APP.match(path)
        if match:
            found = self.inside_root(os.path.join("AppFiles", match.group(2)))
            if found:
                return self.answer(200, open(found, "rb").read())
        return self.answer(404, b"no such file")


class ForkingHTTPServer(socketserver.ForkingMixIn, HTTPServer):
    pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--fail", action="append", default=[])
    parser.add_argument("--fail-headers", default="0:0")
    parser.add_argument("--flood", action="append", default=[])
    parser.add_argument("--trickle", action="append", default=[])
    parser.add_argument("--no-length", action="append", default=[])
    parser.add_argument("--announce", action="append", default=[])
    parser.add_argument("--close-after", type=int, default=0)
    parser.add_argument("--lifetime", type=float)
    parser.add_argument("--fork", action="store_true")
    parser.add_argument("--fail-line", default="")
    parser.add_argument("--fail-body", default="planned failure")
    parser.add_argument("--redirect-loop", action="append", default=[])
    args = parser.parse_args()
    server = (ForkingHTTPServer if args.fork else ThreadingHTTPServer)(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.root = args.root
    server.hits = {}
    server.lock = threading.Lock()
    server.failures = {}
    server.close_after = args.close_after
    server.fail_headers = tuple(int(part) for part in args.fail_headers.split(":"))
    for item in args.fail:
        path, count = item.rsplit(":", 1)
        server.failures[path] = int(count)
    server.floods = {}
    server.flooding = 0
    for item in args.flood:
        path, size = item.rsplit(":", 1)
        server.floods[path] = int(size)
    server.trickles = {}
    for item in args.trickle:
        path, size = item.rsplit(":", 1)
        server.trickles[path] = int(size)
    server.fail_line = os.fsencode(args.fail_line)
    server.fail_body = os.fsencode(args.fail_body)
    server.redirect_loops = set(args.redirect_loop)
    server.unannounced = set(args.no_length)
    server.announced = {}
    for item in args.announce:
        path, size = item.rsplit(":", 1)
        server.announced[path] = int(size)
    print("PORT %d" % server.server_address[1], flush=True)
    serve_while_parent_lives(server, args.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
