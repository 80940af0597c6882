#!/usr/bin/env python3
"""Loopback HTTP(S) peer of the HTTP request and download tests.

Prints "PORT <n>" on its first line, then serves until killed or until the
process that started it ends (or until --lifetime seconds have passed, when
given). Paths:

  /data?size=N&seed=S      deterministic bytes; honours Range and HEAD; with
                           &gate=G&at=M it holds the body after M bytes
                           until /open?gate=G was asked for
  /nolength?size=N         the same without Content-Length (ends at close)
  /norange?size=N          ignores Range and always answers 200 with it all
  /drop?size=N&after=M     announces N bytes, closes after M of them
  /flaky/<id>?size=N&fails=K&after=M
                           per id: the first K GETs drop after M bytes,
                           later ones behave like /data (HEADs never fail)
  /drip?size=N&ms=T        one byte every T ms (a stalled transfer)
  /gated?size=N&gate=G&ms=T
                           the first byte, then the others one every T ms
                           once /open?gate=G was asked for (a transfer the
                           test lets go on when it has seen it under way)
  /open?gate=G             opens gate G
  /status?code=C           answers status C with a short body
  /redirect?to=PATH        302 to PATH
  /hops?n=K&size=N         K redirects in a row (each to /hops with K one
                           less), then the bytes of /data?size=N
  /gzip?size=N             pattern bytes, gzip or deflate encoded when asked
  /echo                    any method: JSON of method, path, headers, body
  /setcookie?name=V        sets cookie name=V; /cookies echoes Cookie
  /inflight                how many requests are being served right now
  /empty                   200 with an empty body
"""
import argparse
import gzip
import json
import os
import socket
import ssl
import sys
import threading
import time
import zlib
from http.server import ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

sys.dont_write_bytecode = True  # the source tree stays as checked out
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "peer"))
from steady_http import SteadyHandler, serve_while_parent_lives  # noqa: E402

PERIOD = 251  # prime, so a resume at a wrong offset shows in the bytes
_blocks = {}
_lock = threading.Lock()
_inflight = 0
_flaky_counts = {}
_gates = {}


def gate(name):
    with _lock:
        return _gates.setdefault(name, threading.Event())


def block_for(seed):
    with _lock:
        if seed not in _blocks:
            one_period = bytes(((i * 7 + seed) % PERIOD) for i in range(PERIOD))
            _blocks[seed] = one_period * ((1 << 20) // PERIOD + 2)
        return _blocks[seed]


def pattern(offset, length, seed):
    out = bytearray()
    block = block_for(seed)
    chunk_max = 1 << 20
    while length > 0:
        start = offset % PERIOD
        take = min(length, chunk_max)
        out += block[start:start + take]
        offset += take
        length -= take
    return bytes(out)


class Handler(SteadyHandler):
    def query(self):
        parts = urlsplit(self.path)
        return parts.path, {k: v[-1] for k, v in parse_qs(parts.query, keep_blank_values=True).items()}

    def handle_one_request(self):
        global _inflight
        with _lock:
            _inflight += 1
        try:
            super().handle_one_request()
        finally:
            with _lock:
                _inflight -= 1

    def do_HEAD(self):
        self.route(head=True)

    def do_GET(self):
        self.route(head=False)

    def do_POST(self):
        self.route(head=False)

    def do_PUT(self):
        self.route(head=False)

    def send_body(self, body, status=200, content_type="application/octet-stream", extra=None, head=False):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (extra or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if not head:
            self.wfile.write(body)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def parse_range(self, size):
        value = self.headers.get("Range")
        if not value or not value.startswith("bytes="):
            return None
        first, _, last = value[6:].partition("-")
        start = int(first) if first else 0
        end = int(last) if last else size - 1
        return start, min(end, size - 1)

    def serve_pattern(self, size, seed, head, honour_range=True, drop_after=None, with_length=True,
                      hold=None):
        rng = self.parse_range(size) if honour_range else None
        if rng is not None and rng[0] >= size:
            self.send_response(416)
            self.send_header("Content-Range", "bytes */%d" % size)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        start, end = rng if rng is not None else (0, size - 1)
        length = max(0, end - start + 1)
        self.send_response(206 if rng is not None else 200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Accept-Ranges", "bytes")
        if rng is not None:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end, size))
        if with_length:
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if head:
            return
        limit = length if drop_after is None else min(length, drop_after)
        offset, sent = start, 0
        while sent < limit:
            take = min(limit - sent, 1 << 20)
            if hold is not None and sent < hold[1]:
                take = min(take, hold[1] - sent)
            self.wfile.write(pattern(offset, take, seed))
            offset += take
            sent += take
            if hold is not None and sent == hold[1] and sent < limit:
                self.wfile.flush()
                gate(hold[0]).wait()
        if drop_after is not None and limit < length:
            self.wfile.flush()
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True

    def route(self, head):
        path, q = self.query()
        size = int(q.get("size", "0"))
        seed = int(q.get("seed", "0"))
        if path == "/hops" and int(q.get("n", "0")) > 0:
            self.send_response(302)
            self.send_header("Location", "/hops?n=%d&size=%d" % (int(q["n"]) - 1, size))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path in ("/data", "/hops"):
            hold = (q["gate"], int(q.get("at", "0"))) if "gate" in q else None
            self.serve_pattern(size, seed, head, hold=hold)
        elif path == "/nolength":
            self.serve_pattern(size, seed, head, honour_range=False, with_length=False)
        elif path == "/norange":
            self.serve_pattern(size, seed, head, honour_range=False)
        elif path == "/drop":
            self.serve_pattern(size, seed, head, drop_after=int(q.get("after", "0")))
        elif path.startswith("/flaky/"):
            drop = None
            if not head:
                with _lock:
                    count = _flaky_counts.get(path, 0)
                    _flaky_counts[path] = count + 1
                if count < int(q.get("fails", "1")):
                    drop = int(q.get("after", "0"))
            self.serve_pattern(size, seed, head, drop_after=drop)
        elif path == "/drip":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if head:
                return
            delay = int(q.get("ms", "50")) / 1000.0
            try:
                for i in range(size):
                    self.wfile.write(pattern(i, 1, seed))
                    self.wfile.flush()
                    time.sleep(delay)
            except OSError:
                self.close_connection = True
        elif path == "/gated":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if head:
                return
            delay = int(q.get("ms", "0")) / 1000.0
            try:
                for i in range(size):
                    self.wfile.write(pattern(i, 1, seed))
                    self.wfile.flush()
                    if i == 0:
                        gate(q.get("gate", "")).wait()
                    time.sleep(delay)
            except OSError:
                self.close_connection = True
        elif path == "/open":
            gate(q.get("gate", "")).set()
            self.send_body(b"open", content_type="text/plain", head=head)
        elif path == "/status":
            code = int(q.get("code", "404"))
            self.send_body(b"status %d body" % code, status=code, content_type="text/plain", head=head)
        elif path == "/redirect":
            self.send_response(302)
            self.send_header("Location", q.get("to", "/data?size=10"))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/gzip":
            body = pattern(0, size, seed)
            accept = self.headers.get("Accept-Encoding", "")
            extra = {}
            if "gzip" in accept:
                body, extra = gzip.compress(body), {"Content-Encoding": "gzip"}
            elif "deflate" in accept:
                body, extra = zlib.compress(body), {"Content-Encoding": "deflate"}
            extra["X-Accepted"] = accept or "-"
            self.send_body(body, extra=extra, head=head)
        elif path == "/echo":
            body = self.read_body()
            reply = {
                "method": self.command,
                "path": self.path,
                "headers": {k: v for k, v in self.headers.items()},
                "body": body.decode("latin-1"),
            }
            self.send_body(json.dumps(reply).encode(), content_type="application/json", head=head)
        elif path == "/setcookie":
            self.send_response(200)
            for name, value in q.items():
                self.send_header("Set-Cookie", "%s=%s; Path=/" % (name, value))
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"ok")
        elif path == "/cookies":
            self.send_body((self.headers.get("Cookie") or "").encode(), content_type="text/plain", head=head)
        elif path == "/inflight":
            with _lock:
                count = _inflight - 1
            self.send_body(str(count).encode(), content_type="text/plain", head=head)
        elif path == "/empty":
            self.send_body(b"", head=head)
        elif path == "/file":
            # Serves a file of the test's own scratch folder (for the zip downloads).
            name = q.get("name", "")
            root = self.server.file_root
            full = os.path.realpath(os.path.join(root, name)) if root else ""
            if not root or not full.startswith(os.path.realpath(root) + os.sep) or not os.path.isfile(full):
                self.send_body(b"no such file", status=404, head=head)
                return
            data = open(full, "rb").read()
            rng = self.parse_range(len(data))
            if rng is None:
                self.send_body(data, head=head)
            else:
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (rng[0], rng[1], len(data)))
                self.send_header("Content-Length", str(rng[1] - rng[0] + 1))
                self.end_headers()
                if not head:
                    self.wfile.write(data[rng[0]:rng[1] + 1])
        else:
            self.send_body(b"not found", status=404, content_type="text/plain", head=head)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--root", help="folder served under /file")
    parser.add_argument("--lifetime", type=float)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    # Clients that hang up (cancelled and stopped transfers) are expected.
    server.handle_error = lambda request, address: None
    server.file_root = args.root
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    serve_while_parent_lives(server, args.lifetime)


if __name__ == "__main__":
    main()
