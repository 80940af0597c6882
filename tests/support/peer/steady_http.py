"""The request handler every HTTP test peer builds on.

A peer answers the same bytes every time it is asked the same thing: the
client under test logs and compares the headers it receives, so a header that
carries the peer's clock (Date:) or the Python version (Server:) would make
two runs, or two attempts a second apart, differ by something the client does
not control. Both headers are therefore fixed here, for every answer,
errors included. The handler speaks HTTP/1.1 and logs nothing.
"""

import os
import threading
import time
from http.server import BaseHTTPRequestHandler

# A fixed moment, in the form HTTP dates take.
FIXED_DATE = "Mon, 01 Jan 2024 00:00:00 GMT"
FIXED_SERVER = "TestPeer/1.0"


class SteadyHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = FIXED_SERVER
    sys_version = ""

    def version_string(self):
        return FIXED_SERVER

    def date_time_string(self, timestamp=None):
        return FIXED_DATE

    def log_message(self, *args):
        pass


def serve_while_parent_lives(server, lifetime=None):
    """Serves on a thread of its own until this process is killed or the
    process that started it ends (a test that crashed never stops its peer),
    or, when given, after lifetime seconds. No test's outcome depends on how
    long it runs: a slow test keeps its peer as long as it needs it."""
    parent = os.getppid()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    started = time.monotonic()
    while os.getppid() == parent:
        if lifetime is not None and time.monotonic() - started >= lifetime:
            break
        time.sleep(0.5)
    os._exit(0)
