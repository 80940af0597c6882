#!/usr/bin/env python3
"""A logon server for the update tests: speaks the framed, enciphered
protocol of the game server peer (its cipher code is reused) and answers the
version queries of main command 17.

    logon_server.py serve --scenario NAME[,NAME...] [--connections N]
                          [--expect HEX] [--reply-file PATH]
        listens on a loopback port, prints "PORT <n>", serves N connections,
        the i-th with the i-th scenario named (the last one for the rest).
        The first client packet must be main 17 with sub 3 (or sub 2 for the
        package scenarios) and, with --expect, exactly those payload bytes.
        Exits 0 when every check held.

Scenarios:
    manifest   the reply file (UTF-8, sent as GBK) in three chunks, then the end
    error      sub 102 with a GBK error text
    long-error sub 102 with the longest GBK error text a packet holds
    noupdate   sub 103
    noupdate-close  sub 103, then closes at once
    silent     reads the query and answers nothing until the client leaves
    refuse     closes at once after the query
    garbage    sends bytes that are no packet, then waits until the client leaves
"""

import argparse
import os
import socket
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shared", "peer"))

import game_server  # noqa: E402

MAIN_UPDATE = 17
SUB_APP_VERSION = 2
SUB_SIMPLE_VERSION = 3


def send_chunks(conn, data, count=3):
    step = max(1, (len(data) + count - 1) // count)
    for at in range(0, len(data), step):
        chunk = data[at:at + step]
        conn.send(MAIN_UPDATE, 100, len(chunk).to_bytes(2, "little") + chunk)
    conn.send(MAIN_UPDATE, 101, b"")


SCENARIOS = ["manifest", "error", "long-error", "noupdate", "noupdate-close", "silent", "refuse", "garbage"]


def scenario_list(text):
    names = text.split(",")
    for name in names:
        if name not in SCENARIOS:
            raise argparse.ArgumentTypeError("unknown scenario: %s" % name)
    return names


def serve_one(conn, args, scenario):
    received = conn.read_packet()
    if received is None:
        return False
    main, sub, payload = received
    ok = main == MAIN_UPDATE and sub in (SUB_APP_VERSION, SUB_SIMPLE_VERSION)
    if args.expect is not None and payload != bytes.fromhex(args.expect):
        print("peer: query payload differs: %s" % payload.hex(), file=sys.stderr)
        ok = False
    if scenario == "manifest":
        text = open(args.reply_file, encoding="utf-8").read()
        send_chunks(conn, text.encode("gbk"))
    elif scenario == "error":
        conn.send(MAIN_UPDATE, 102, "服务器维护中".encode("gbk") + b"\0")
    elif scenario == "long-error":
        text = ("维" * ((game_server.MAX_PAYLOAD - 1) // 2)).encode("gbk")
        conn.send(MAIN_UPDATE, 102, text + b"\0")
    elif scenario == "noupdate":
        conn.send(MAIN_UPDATE, 103, b"")
    elif scenario == "noupdate-close":
        conn.send(MAIN_UPDATE, 103, b"")
        return ok
    elif scenario == "refuse":
        return ok
    elif scenario == "garbage":
        conn.sock.sendall(b"this is no answer\n")
    conn.wait_for_end()
    return ok


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    serve = sub.add_parser("serve")
    serve.add_argument("--scenario", required=True, type=scenario_list)
    serve.add_argument("--connections", type=int, default=1)
    serve.add_argument("--expect")
    serve.add_argument("--reply-file")
    args = parser.parse_args()

    server = game_server.listen()
    ok = True
    for index in range(args.connections):
        scenario = args.scenario[min(index, len(args.scenario) - 1)]
        sock, _ = server.accept()
        sock.settimeout(60)
        try:
            if not serve_one(game_server.Connection(sock), args, scenario):
                ok = False
        except game_server.CheckByteError as error:
            print("peer: client packet rejected: %s" % error, file=sys.stderr)
            ok = False
        except (ConnectionResetError, BrokenPipeError, socket.timeout):
            pass
        finally:
            sock.close()
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
