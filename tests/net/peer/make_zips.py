#!/usr/bin/env python3
"""Builds the zip fixtures of the unzip and download tests into a folder.

Usage: make_zips.py <folder> [large-entry-megabytes]

Archives made with the `zip` tool and with Python's zipfile, including the
hostile ones (names that leave the target folder, a damaged CRC) that a
server could hand the client.
"""
import os
import struct
import subprocess
import sys
import warnings
import zipfile


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def pattern(size, seed):
    block = bytes((i * 31 + seed) & 0xFF for i in range(4096))
    reps = size // len(block) + 1
    return (block * reps)[:size]


def with_zip_tool(out, large_mb):
    src = os.path.join(out, "tree")
    write(os.path.join(src, "top.txt"), b"top level\n")
    write(os.path.join(src, "sub", "inner.bin"), pattern(70000, 3))
    write(os.path.join(src, "sub", "deeper", "empty.txt"), b"")
    os.makedirs(os.path.join(src, "emptydir"), exist_ok=True)
    subprocess.run(["zip", "-q", "-r", os.path.join(out, "tree.zip"), "."], cwd=src, check=True)
    # Files only: no folder entries before the files that need them.
    subprocess.run(["zip", "-q", "-r", "-D", os.path.join(out, "nofolders.zip"), "."], cwd=src, check=True)
    big = os.path.join(out, "bigsrc")
    write(os.path.join(big, "large.bin"), pattern(large_mb * 1000000, 7))
    write(os.path.join(big, "after.txt"), b"written after the large entry\n")
    subprocess.run(["zip", "-q", "-r", os.path.join(out, "large.zip"), "large.bin", "after.txt"],
                   cwd=big, check=True)
    subprocess.run(["zip", "-q", "-P", "secret", os.path.join(out, "encrypted_tail.zip"), "top.txt"],
                   cwd=src, check=True)


def with_zipfile(out):
    def make(name, entries, method=zipfile.ZIP_DEFLATED):
        with zipfile.ZipFile(os.path.join(out, name), "w", method) as z:
            for entry_name, data in entries:
                z.writestr(entry_name, data)

    make("empty.zip", [])
    make("folder_only.zip", [("only/", b"")])
    make("first_empty.zip", [("empty.txt", b""), ("ten.txt", b"0123456789")])
    make("memory_folder_first.zip", [("dir/", b""), ("dir/file.txt", b"in memory")])
    make("dotdot.zip", [("ok.txt", b"ok"), ("../escaped.txt", b"bad")])
    make("dotdot_inner.zip", [("a/../../escaped.txt", b"bad")])
    make("backslash.zip", [("a\\..\\..\\escaped.txt", b"bad")])
    make("absolute.zip", [("/tmp/escaped.txt", b"bad")])
    make("drive.zip", [("C:escaped.txt", b"bad")])
    make("dots_in_names.zip", [("a..b/c..txt", b"dots are fine"), ("..hidden", b"also fine")])
    # A stored entry whose data no longer matches its CRC.
    make("badcrc.zip", [("good.txt", b"good data"), ("bad.txt", b"B" * 5000)], zipfile.ZIP_STORED)
    path = os.path.join(out, "badcrc.zip")
    raw = bytearray(open(path, "rb").read())
    at = raw.find(b"B" * 5000)
    raw[at + 2500] ^= 0xFF
    open(path, "wb").write(bytes(raw))
    # The prefix of an archive: its central directory is gone.
    whole = open(os.path.join(out, "first_empty.zip"), "rb").read()
    open(os.path.join(out, "truncated.zip"), "wb").write(whole[: len(whole) // 2])
    open(os.path.join(out, "not_a_zip.zip"), "wb").write(b"this is not an archive at all" * 10)
    # Two entries of one name, the first much larger: the last one must win whole.
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        make("duplicate_names.zip", [("same.txt", pattern(4000000, 5)), ("other.txt", b"between"),
                                     ("same.txt", b"the last entry wins\n")])
    # One file under two spellings, the first much larger: the last one must win whole.
    for label, first, second in (("dot", "x.txt", "./x.txt"), ("double", "a/x.txt", "a//x.txt"),
                                 ("inner", "a/x.txt", "a/./x.txt")):
        make("spelling_%s.zip" % label, [(first, pattern(8000000, 9)), (second, b"the last spelling wins\n")])
    # Names a temporary file or the working folder could have, for the tests
    # of what the service may remove and where entries may go.
    make("named_like_temporary.zip", [(".unzip-Ab12Cd", b"extracted by an earlier archive\n"),
                                      ("sub/.unzip-ZZ99zz", b"this one too\n")])
    make("near_working_names.zip", [(".unzip-work", b"no digits"), (".unzip-work-1a/x.txt", b"not only digits"),
                                    (".unzip-workshop/y.txt", b"another name"), ("a.unzip-work-0", b"a prefix"),
                                    (".unzip-work-0-/z.txt", b"no number"), (".unzip-work-0-1b", b"not a number")])
    make("enters_working_root.zip", [("ok.txt", b"ok"), (".unzip-work-0/.unzip-Ab12Cd", b"bad")])
    make("enters_working_inner.zip", [("a/.UNZIP-Work-1000/x.txt", b"bad")])
    make("enters_working_file.zip", [("a/.unzip-work-65534", b"bad")])
    make("enters_working_folder.zip", [(".unzip-work-0/", b"")])
    make("enters_working_numbered.zip", [("a/.Unzip-Work-0-12/x.txt", b"bad")])
    # Entries whose headers announce other sizes than their data has.
    claim_size(os.path.join(out, "claims_4gib.zip"), b"tiny", 0xFFFFFFFF)
    claim_size(os.path.join(out, "claims_one_more.zip"), b"0123456789", 11)
    # A large entry that compresses to almost nothing.
    with zipfile.ZipFile(os.path.join(out, "zeros_128mib.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        with z.open("zeros.bin", "w", force_zip64=False) as entry:
            block = bytes(1 << 20)
            for _ in range(128):
                entry.write(block)


def claim_size(path, data, announced):
    """A one-entry archive whose local and central headers announce
    `announced` bytes for the entry `data`."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("entry.bin", data)
    raw = bytearray(open(path, "rb").read())
    struct.pack_into("<I", raw, raw.find(b"PK\x03\x04") + 22, announced)
    struct.pack_into("<I", raw, raw.find(b"PK\x01\x02") + 24, announced)
    open(path, "wb").write(bytes(raw))


def main():
    out = sys.argv[1]
    large_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    os.makedirs(out, exist_ok=True)
    with_zip_tool(out, large_mb)
    with_zipfile(out)


if __name__ == "__main__":
    main()
