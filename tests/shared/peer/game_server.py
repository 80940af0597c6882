#!/usr/bin/env python3
"""A game server for the client socket's tests, written from the protocol
description alone: 8-byte head (size, check byte, version 0x41, main and sub
command), a byte substitution whose index advances by 3 per byte, a check byte
over the plain bytes, and an XOR with a 32-bit key rolled forward from every
enciphered word. The first packet of a connection carries the initial key in
clear at offset 8.

The tables and key constants are read from the client's cipher header, so they
are written down in exactly one place.

    game_server.py serve --scenario NAME [--connections N]
        listens on a loopback port, prints "PORT <n>", serves N connections
        one after another with the scenario's script, exits 0 when every
        check of the peer held.
    game_server.py vectors
        prints golden byte vectors made by this file's own cipher code.
"""

import argparse
import os
import re
import socket
import struct
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.path.join(HERE, "..", "..", "..", "Classes", "shared", "Socket", "CipherTables.h")

VERSION = 0x41
HEAD_SIZE = 8
MAX_PAYLOAD = 2046
MAX_PACKET = HEAD_SIZE + MAX_PAYLOAD


def load_constants(path=HEADER):
    text = open(path, encoding="utf-8").read()
    table_text = re.search(r"kCipherSendTable\[256\]\s*=\s*\{(.*?)\};", text, re.S).group(1)
    table = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]{2}", table_text)]
    if sorted(table) != list(range(256)):
        raise SystemExit("send table is not a permutation of 0..255")

    def constant(name):
        return int(re.search(name + r"\s*=\s*(0x[0-9A-Fa-f]+)", text).group(1), 16)

    return table, constant("kCipherKeyMultiplier"), constant("kCipherKeyAddend"), constant("kCipherKeyMask")


SEND_TABLE, KEY_MUL, KEY_ADD, KEY_MASK = load_constants()
RECV_TABLE = [0] * 256
for plain_index, cipher_byte in enumerate(SEND_TABLE):
    RECV_TABLE[cipher_byte] = plain_index


def next_key_half(x):
    return ((x * KEY_MUL + KEY_ADD) & 0xFFFFFFFF) >> 16


def next_key(word):
    return ((next_key_half(word >> 16) << 16) | next_key_half(word & 0xFFFF)) ^ KEY_MASK


class CheckByteError(Exception):
    pass


class Cipher:
    """One end's cipher state: indexes and keys for each direction."""

    def __init__(self):
        self.send_index = 0
        self.recv_index = 0
        self.send_key = 0
        self.recv_key = 0

    def start_from(self, initial_key):
        self.send_key = initial_key
        self.recv_key = initial_key

    def encrypt(self, main, sub, payload, first_packet_time=None):
        """Bytes on the wire for one packet. With first_packet_time set, this
        is a client's first packet: the key comes from that time and is
        inserted in clear behind the head."""
        plain = struct.pack("<HH", main, sub) + bytes(payload)
        size = 4 + len(plain)
        pad = (4 - len(plain) % 4) % 4
        body = bytearray()
        total = 0
        for byte in plain:
            total = (total + byte) & 0xFF
            body.append(SEND_TABLE[(byte + self.send_index) & 0xFF])
            self.send_index = (self.send_index + 3) & 0xFF
        body += bytes(pad)
        if first_packet_time is not None:
            initial = next_key(first_packet_time & 0xFFFF)
            self.start_from(initial)
        key = self.send_key
        for at in range(0, len(body), 4):
            word = struct.unpack_from("<I", body, at)[0] ^ key
            struct.pack_into("<I", body, at, word)
            key = next_key(word)
        self.send_key = key
        check = (0x100 - total) & 0xFF
        body = bytes(body[:len(plain)])
        if first_packet_time is None:
            return struct.pack("<HBB", size, check, VERSION) + body
        return (struct.pack("<HBB", size + 4, check, VERSION) + body[:4] +
                struct.pack("<I", initial) + body[4:])

    def decrypt(self, packet):
        """(main, sub, payload) of one received packet (without any inserted
        key). Raises CheckByteError when the check byte does not match."""
        size, check, version = struct.unpack_from("<HBB", packet, 0)
        if version != VERSION or size != len(packet):
            raise CheckByteError("bad head")
        pad = (4 - size % 4) % 4
        body = bytearray(packet[4:])
        key_bytes = struct.pack("<I", self.recv_key)
        words = (len(body) + pad) // 4
        for index in range(words):
            at = index * 4
            if index == words - 1 and pad:
                # The sender's zero pad bytes came out as the key's top bytes.
                body += key_bytes[4 - pad:]
            word = struct.unpack_from("<I", body, at)[0]
            struct.pack_into("<I", body, at, word ^ self.recv_key)
            self.recv_key = next_key(word)
            key_bytes = struct.pack("<I", self.recv_key)
        plain = bytearray()
        total = 0
        for byte in body[:size - 4]:
            value = (RECV_TABLE[byte] - self.recv_index) & 0xFF
            self.recv_index = (self.recv_index + 3) & 0xFF
            plain.append(value)
            total = (total + value) & 0xFF
        if (total + check) & 0xFF:
            raise CheckByteError("check byte mismatch")
        main, sub = struct.unpack_from("<HH", plain, 0)
        return main, sub, bytes(plain[4:])


class Connection:
    """The server's side of one client connection."""

    def __init__(self, sock):
        self.sock = sock
        self.cipher = Cipher()
        self.first = True
        self.first_wire_size = 0

    def read_exact(self, count):
        data = bytearray()
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                return None
            data += chunk
        return bytes(data)

    def read_packet(self):
        """Next (main, sub, payload) from the client, or None at its end."""
        head = self.read_exact(4)
        if head is None:
            return None
        size = struct.unpack_from("<H", head, 0)[0]
        rest = self.read_exact(size - 4)
        if rest is None:
            return None
        packet = head + rest
        if self.first:
            self.first = False
            self.first_wire_size = len(packet)
            initial = struct.unpack_from("<I", packet, 8)[0]
            self.cipher.start_from(initial)
            packet = struct.pack("<H", size - 4) + packet[2:8] + packet[12:]
        return self.cipher.decrypt(packet)

    def packet(self, main, sub, payload=b""):
        return self.cipher.encrypt(main, sub, payload)

    def send(self, main, sub, payload=b""):
        self.sock.sendall(self.packet(main, sub, payload))

    def echo_until_end(self):
        while True:
            received = self.read_packet()
            if received is None:
                return
            self.send(*received)

    def wait_for_end(self):
        while self.sock.recv(4096):
            pass


def flipped_packet(conn, main, sub, payload):
    """An enciphered packet with one byte changed so that its check fails."""
    for offset in range(4, 8 + len(payload)):
        for bit in range(8):
            probe = Cipher()
            probe.__dict__.update(conn.cipher.__dict__)
            wire = bytearray(probe.encrypt(main, sub, payload))
            wire[offset] ^= 1 << bit
            check = Cipher()
            check.recv_key, check.recv_index = conn.cipher.send_key, conn.cipher.send_index
            try:
                check.decrypt(bytes(wire))
            except CheckByteError:
                conn.cipher.__dict__.update(probe.__dict__)
                return bytes(wire)
    raise SystemExit("no flip found")


def scenario_echo(conn):
    conn.echo_until_end()


def scenario_two_in_one(conn):
    echo = conn.packet(*conn.read_packet())
    both = conn.packet(1, 101, b"first") + conn.packet(1, 102, b"second!")
    conn.sock.sendall(echo)
    conn.sock.sendall(both)
    # Tells the test how many bytes are on their way to the client.
    print("SENT %d" % (len(echo) + len(both)), flush=True)
    conn.echo_until_end()


def scenario_split(conn):
    conn.send(*conn.read_packet())
    wire = conn.packet(1, 103, bytes(range(100)))
    for chunk in (wire[:3], wire[3:50], wire[50:]):
        conn.sock.sendall(chunk)
        time.sleep(0.05)
    conn.echo_until_end()


def scenario_keepalive(conn):
    conn.send(*conn.read_packet())
    conn.send(0, 1, b"ping-payload")
    answer = conn.read_packet()
    verdict = b"keepalive-ok" if answer == (0, 1, b"ping-payload") else b"keepalive-bad"
    conn.send(9, 1, verdict)
    conn.echo_until_end()
    return answer == (0, 1, b"ping-payload")


def scenario_bad_version(conn):
    conn.send(*conn.read_packet())
    wire = bytearray(conn.packet(1, 104, b"x"))
    wire[3] = 0x42
    conn.sock.sendall(bytes(wire))
    conn.wait_for_end()


def scenario_too_long(conn):
    conn.send(*conn.read_packet())
    conn.sock.sendall(struct.pack("<HBBHH", MAX_PACKET + 1, 0, VERSION, 1, 1) + bytes(64))
    conn.wait_for_end()


def scenario_too_short(conn):
    conn.send(*conn.read_packet())
    conn.sock.sendall(struct.pack("<HBBHH", HEAD_SIZE - 1, 0, VERSION, 1, 1))
    conn.wait_for_end()


def scenario_flipped(conn):
    conn.send(*conn.read_packet())
    conn.sock.sendall(flipped_packet(conn, 1, 105, b"flip me please"))
    conn.wait_for_end()


def scenario_bad_command(conn):
    conn.send(*conn.read_packet())
    conn.send(0, 2, b"")
    conn.wait_for_end()


def scenario_silent(conn):
    conn.read_packet()
    conn.wait_for_end()


def scenario_big(conn):
    received = conn.read_packet()
    ok = conn.first_wire_size == MAX_PACKET + 4 and len(received[2]) == MAX_PAYLOAD
    conn.send(*received)
    conn.echo_until_end()
    return ok


def scenario_early(conn):
    conn.sock.sendall(b"\x00\x01bytes before the key")
    conn.echo_until_end()


def scenario_close_after_reply(conn):
    conn.send(*conn.read_packet())


def scenario_push(conn):
    conn.read_packet()
    conn.sock.settimeout(0.05)
    while True:
        try:
            if not conn.sock.recv(4096):
                return
        except socket.timeout:
            conn.send(1, 110, b"tick")


SCENARIOS = {
    "echo": scenario_echo,
    "two_in_one": scenario_two_in_one,
    "split": scenario_split,
    "keepalive": scenario_keepalive,
    "bad_version": scenario_bad_version,
    "too_long": scenario_too_long,
    "too_short": scenario_too_short,
    "flipped": scenario_flipped,
    "bad_command": scenario_bad_command,
    "silent": scenario_silent,
    "big": scenario_big,
    "early": scenario_early,
    "close_after_reply": scenario_close_after_reply,
    "push": scenario_push,
}


def listen():
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", 0))
    server.listen(4)
    server.settimeout(120)
    print("PORT %d" % server.getsockname()[1], flush=True)
    return server


def serve(args):
    server = listen()
    ok = True
    for _ in range(args.connections):
        sock, _ = server.accept()
        sock.settimeout(120)
        try:
            if SCENARIOS[args.scenario](Connection(sock)) is False:
                ok = False
        except CheckByteError as error:
            print("peer: client packet rejected: %s" % error, file=sys.stderr)
            ok = False
        except (ConnectionResetError, BrokenPipeError):
            pass
        finally:
            sock.close()
    return 0 if ok else 1


def hexed(data):
    return data.hex() if data else "-"


def vectors():
    """Streams of packets from one fresh cipher state each. A 'send' line is a
    client packet: commands, payload and the exact wire bytes. A 'recv' line is
    a server packet the client must decipher back to its commands and payload."""
    lines = ["# Golden vectors of the packet cipher, made by tests/shared/peer/game_server.py vectors"]

    def stream(name, clock, sends, recvs=()):
        client = Cipher()
        server = Cipher()
        lines.append("stream %s %d" % (name, clock))
        for index, (main, sub, payload) in enumerate(sends):
            wire = client.encrypt(main, sub, payload, clock if index == 0 else None)
            if index == 0:
                server.start_from(struct.unpack_from("<I", wire, 8)[0])
            lines.append("send %d %d %s %s" % (main, sub, hexed(payload), hexed(wire)))
        for main, sub, payload in recvs:
            wire = server.encrypt(main, sub, payload)
            lines.append("recv %d %d %s %s" % (main, sub, hexed(payload), hexed(wire)))

    stream("no-payload", 0x1234, [(1, 2, b""), (1, 2, b""), (1, 2, b"")])
    stream("pad-lengths", 77, [(3, 4, bytes(range(n))) for n in range(0, 9)],
           [(5, 6, bytes(range(40, 40 + n))) for n in range(0, 9)])
    stream("time-high-bits", 0x12345678, [(0x1111, 0x2222, b"hello world")], [(7, 8, b"reply")])
    stream("index-wrap", 9, [(2, n, bytes((n * 31 + i) & 0xFF for i in range(37))) for n in range(12)],
           [(4, n, bytes((n * 17 + i) & 0xFF for i in range(29))) for n in range(12)])
    big = bytes((i * 13 + 5) & 0xFF for i in range(MAX_PAYLOAD))
    stream("max-payload", 424242, [(6, 7, big), (6, 8, big)], [(6, 9, big), (0, 1, b"keep")])
    print("\n".join(lines))
    return 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    serve_parser = sub.add_parser("serve")
    serve_parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    serve_parser.add_argument("--connections", type=int, default=1)
    sub.add_parser("vectors")
    args = parser.parse_args()
    if args.command == "vectors":
        return vectors()
    return serve(args)


if __name__ == "__main__":
    sys.exit(main())
