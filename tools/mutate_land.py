#!/usr/bin/env python3
"""Mutation run over the rule engine: which one-condition changes does no test notice?

Each mutant is one small change to one line of a source under Classes/land:
  cmp    a comparison turned (<  <=  >  >=  ==  != to its neighbour)
  const  an integer constant moved by one (up, and down when above 0)
  logic  && and || swapped
  drop   one operand of an && / || chain dropped (the rest of the chain stays)
  neg    the condition of an if negated
For every mutant the script rebuilds `land_tests` and runs it; a mutant that
fails to build is "stillborn", one whose test run fails or hangs past the
timeout is "killed", and one that passes is a "survivor" and is listed: each
survivor is either a change of no consequence (the same decisions, an
unreachable branch) or a rule no test pins.

The real tree is never written. Every worker copies the tree (without build
folders and .git) under a temporary folder, configures its own -O1 build there
that builds only `land_tests`, and applies its mutants to its copy one at a
time, restoring the line after each. The temporary folder is removed at the end
(also on Ctrl-C).

Usage:
  tools/mutate_land.py [files...] [-j JOBS] [--ops cmp,const,...] [--limit N]
                       [--sample N | --per-file N] [--seed S] [--timeout SECONDS]
                       [--list] [--report FILE] [--rerun REPORT]
Files default to every Classes/land/*.cpp; paths are relative to the tree root.
--list prints the mutants and stops. --sample draws N mutants at random (the
seed makes the draw repeatable), --per-file N at most N from each file;
--limit keeps the first N in file order. Files are worked in the order named.
--rerun REPORT runs again only the survivors an earlier --report listed, e.g.
after new tests arrived.
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

CMP_TURN = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
# Binary operators as the code's formatting writes them: spaced on both sides,
# which keeps template brackets, shifts and arrows out.
CMP_RE = re.compile(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)")
LOGIC_RE = re.compile(r"(?<=\s)(&&|\|\|)(?=\s)")
INT_RE = re.compile(r"(?<![\w.])(0[xX][0-9a-fA-F]+|\d+)(?![\w.])")
IF_RE = re.compile(r"\bif\s*\(")


def code_spans(line):
    """Index ranges of a line that are code: outside comments, strings and chars."""
    spans, start, i, n = [], 0, 0, len(line)
    while i < n:
        c = line[i]
        if line.startswith("//", i):
            spans.append((start, i))
            return spans
        if c in "\"'":
            spans.append((start, i))
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == "\\" else 1
            i = j + 1
            start = i
            continue
        i += 1
    spans.append((start, n))
    return spans


def in_code(spans, pos):
    return any(a <= pos < b for a, b in spans)


def operand_end(line, pos):
    """End of the operand starting at pos: the next top-level &&, ||, ?, :, ',',
    ';' or unmatched ')'. None when the operand runs past the line."""
    depth, i = 0, pos
    while i < len(line):
        c = line[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return i
            depth -= 1
        elif depth == 0 and (line.startswith("&&", i) or line.startswith("||", i) or c in "?:;,"):
            if c == ":" and line.startswith("::", i):
                i += 2
                continue
            return i
        i += 1
    return None


def operand_start(line, pos):
    """Start of the operand ending at pos (exclusive), scanning left like operand_end."""
    depth, i = 0, pos - 1
    while i >= 0:
        c = line[i]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return i + 1
            depth -= 1
        elif depth == 0 and (line[i - 1:i + 1] in ("&&", "||") or c in "?;," or
                             (c == "=" and line[i - 1:i] not in ("=", "<", ">", "!") and line[i + 1:i + 2] != "=") or
                             (c == ":" and line[i - 1:i + 1] != "::" and line[i:i + 2] != "::")):
            return i + 1
        i -= 1
    return None


def mutants_of_line(line, ops):
    stripped = line.strip()
    if not stripped or stripped.startswith(("#", "//", "*", "/*", "static_assert")):
        return []
    spans = code_spans(line)
    out = []
    if "cmp" in ops:
        for m in CMP_RE.finditer(line):
            if in_code(spans, m.start()):
                out.append(("cmp", line[:m.start()] + CMP_TURN[m.group(1)] + line[m.end():]))
    if "logic" in ops:
        for m in LOGIC_RE.finditer(line):
            if in_code(spans, m.start()):
                swap = "||" if m.group(1) == "&&" else "&&"
                out.append(("logic", line[:m.start()] + swap + line[m.end():]))
    if "drop" in ops:
        for m in LOGIC_RE.finditer(line):
            if not in_code(spans, m.start()):
                continue
            end = operand_end(line, m.end())
            if end is not None and line[m.end():end].strip():
                gap = "" if end == len(line) or line[end] in ");,:?" else " "
                out.append(("drop", line[:m.start()].rstrip() + gap + line[end:].lstrip()))
            start = operand_start(line, m.start())
            if start is not None and line[start:m.start()].strip():
                lead = line[:start]
                tail = line[m.end():].lstrip()
                out.append(("drop", lead + ("" if lead.endswith(("(", " ")) else " ") + tail))
    if "neg" in ops:
        for m in IF_RE.finditer(line):
            if not in_code(spans, m.start()):
                continue
            open_at = m.end()
            end = operand_end(line, open_at)
            while end is not None and end < len(line) and line[end] != ")":
                end = operand_end(line, end + 2 if line[end] in "&|" else end + 1)
            if end is not None and end < len(line) and line[end] == ")":
                cond = line[open_at:end]
                out.append(("neg", line[:open_at] + "!(" + cond + ")" + line[end:]))
    if "const" in ops:
        # Constants of array sizes and shifts change layouts, not decisions.
        if not re.search(r"\[\s*\d+\s*\]\s*[;={]", line):
            for m in INT_RE.finditer(line):
                if not in_code(spans, m.start()):
                    continue
                text = m.group(1)
                value = int(text, 16) if text.lower().startswith("0x") else int(text)
                before = line[:m.start()]
                if before.rstrip().endswith(("<<", ">>")):
                    continue
                fmt = (lambda v: "0x%X" % v) if text.lower().startswith("0x") else str
                for v in (value + 1, value - 1):
                    if v >= 0:
                        out.append(("const", before + fmt(v) + line[m.end():]))
    return out


def collect(files, ops):
    muts = []
    for rel in files:
        with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
            lines = f.read().split("\n")
        in_block = False
        for no, line in enumerate(lines, 1):
            s = line.strip()
            if in_block:
                if "*/" in s:
                    in_block = False
                continue
            if s.startswith("/*"):
                in_block = "*/" not in s
                continue
            seen = set()
            for op, new in mutants_of_line(line, ops):
                if new != line and new not in seen:
                    seen.add(new)
                    muts.append({"file": rel, "line": no, "op": op, "old": line, "new": new})
    return muts


def copy_tree(dst):
    skip = {".git", "build"}

    def ignore(folder, names):
        if os.path.abspath(folder) == ROOT:
            return [n for n in names if n in skip or n.startswith("build")]
        return []

    shutil.copytree(ROOT, dst, ignore=ignore, symlinks=True)


class Worker:
    def __init__(self, base, index):
        self.src = os.path.join(base, "w%d" % index, "src")
        self.build = os.path.join(base, "w%d" % index, "build")

    def prepare(self):
        copy_tree(self.src)
        # Paths under the temporary folder hash alike for every worker, so
        # the first worker's build fills the cache for the others.
        env = dict(os.environ, CCACHE_BASEDIR=os.path.dirname(os.path.dirname(self.src)))
        flags = ["-DCMAKE_BUILD_TYPE=None", "-DCMAKE_CXX_FLAGS=-O1 -w", "-DCMAKE_C_FLAGS=-O1 -w",
                 "-DVELDRA_BUILD_BENCH=OFF"]
        if shutil.which("ccache"):
            flags += ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
        subprocess.run(["cmake", "-S", self.src, "-B", self.build, "-G", "Ninja"] + flags,
                       check=True, stdout=subprocess.DEVNULL, env=env)
        subprocess.run(["cmake", "--build", self.build, "--target", "land_tests", "-j", str(os.cpu_count() or 2)],
                       check=True, stdout=subprocess.DEVNULL, env=env)

    def build_tests(self):
        env = dict(os.environ, CCACHE_DISABLE="1")  # mutants stay out of the shared cache
        r = subprocess.run(["cmake", "--build", self.build, "--target", "land_tests", "-j", "1"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        return r.returncode == 0

    def run_tests(self, timeout):
        binary = os.path.join(self.build, "tests", "land_tests")
        start = time.monotonic()
        p = subprocess.Popen([binary, "--gtest_brief=1"], cwd=self.src, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            rc = p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            return "timeout", time.monotonic() - start
        return ("passed" if rc == 0 else "failed"), time.monotonic() - start


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("files", nargs="*")
    ap.add_argument("-j", "--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    ap.add_argument("--ops", default="cmp,const,logic,drop,neg")
    ap.add_argument("--limit", type=int)
    ap.add_argument("--sample", type=int)
    ap.add_argument("--per-file", type=int, help="draw at most N mutants from each file")
    ap.add_argument("--rerun", help="run again the survivors listed in an earlier --report")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--timeout", type=float, default=0,
                    help="seconds per test run (default: 20 x the clean run, at least 60)")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--report")
    args = ap.parse_args()

    files = args.files or sorted(os.path.join("Classes", "land", f)
                                 for f in os.listdir(os.path.join(ROOT, "Classes", "land")) if f.endswith(".cpp"))
    files = [os.path.relpath(os.path.abspath(f), ROOT) if os.path.exists(f) else f for f in files]
    muts = collect(files, set(args.ops.split(",")))
    if args.rerun:
        wanted = set()
        with open(args.rerun, encoding="utf-8") as f:
            entry = None
            for line in f:
                m = re.match(r"(\S+):(\d+) \[\w+\]$", line.rstrip())
                if m:
                    entry = (m.group(1), int(m.group(2)))
                elif entry and line.strip().startswith("now: "):
                    wanted.add(entry + (line.strip()[5:],))
                    entry = None
        muts = [m for m in muts if (m["file"], m["line"], m["new"].strip()) in wanted]
    if args.per_file is not None:
        rng = random.Random(args.seed)
        drawn = []
        for rel in files:
            mine = [m for m in muts if m["file"] == rel]
            drawn += sorted(rng.sample(mine, min(args.per_file, len(mine))), key=lambda m: m["line"])
        muts = drawn
    if args.sample is not None and args.sample < len(muts):
        muts = sorted(random.Random(args.seed).sample(muts, args.sample), key=lambda m: (m["file"], m["line"]))
    if args.limit is not None:
        muts = muts[:args.limit]
    if args.list:
        for m in muts:
            print("%s:%d [%s] %s" % (m["file"], m["line"], m["op"], m["new"].strip()))
        print("%d mutants" % len(muts))
        return 0
    if not muts:
        print("no mutants")
        return 0

    base = tempfile.mkdtemp(prefix="mutate_land.")
    workers = [Worker(base, i) for i in range(min(args.jobs, len(muts)))]
    stop = threading.Event()
    lock = threading.Lock()
    done = {"n": 0}
    results = []

    def on_signal(signum, frame):
        stop.set()
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, on_signal)
    try:
        print("preparing %d workers in %s" % (len(workers), base), flush=True)
        workers[0].prepare()
        with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
            list(pool.map(lambda w: w.prepare(), workers[1:]))
        clean, seconds = workers[0].run_tests(600)
        if clean != "passed":
            print("land_tests fails on the unchanged tree; nothing to measure", file=sys.stderr)
            return 2
        timeout = args.timeout or max(60.0, 20 * seconds)
        print("clean run %.1fs, timeout %.0fs, %d mutants over %d files" % (seconds, timeout, len(muts), len(files)),
              flush=True)

        # Workers take runs of up to 16 mutants of one file, so one copy holds
        # one changed file at a time while every worker can share a long file.
        by_file = {}
        for m in muts:
            by_file.setdefault(m["file"], []).append(m)
        queue = [batch[i:i + 16] for batch in by_file.values() for i in range(0, len(batch), 16)]

        def work(worker):
            while not stop.is_set():
                with lock:
                    if not queue:
                        return
                    batch = queue.pop(0)
                path = os.path.join(worker.src, batch[0]["file"])
                with open(path, encoding="utf-8") as f:
                    original = f.read()
                lines = original.split("\n")
                try:
                    for m in batch:
                        if stop.is_set():
                            return
                        changed = list(lines)
                        changed[m["line"] - 1] = m["new"]
                        with open(path, "w", encoding="utf-8") as f:
                            f.write("\n".join(changed))
                        if not worker.build_tests():
                            status = "stillborn"
                        else:
                            outcome, _ = worker.run_tests(timeout)
                            status = "survived" if outcome == "passed" else "killed" + (
                                " (timeout)" if outcome == "timeout" else "")
                        m["status"] = status
                        with lock:
                            done["n"] += 1
                            results.append(m)
                            print("[%d/%d] %s %s:%d [%s] %s" % (done["n"], len(muts), status, m["file"], m["line"],
                                                               m["op"], m["new"].strip()), flush=True)
                finally:
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(original)

        with concurrent.futures.ThreadPoolExecutor(len(workers)) as pool:
            list(pool.map(work, workers))
    except KeyboardInterrupt:
        stop.set()
        print("interrupted", file=sys.stderr)
    finally:
        shutil.rmtree(base, ignore_errors=True)

    count = lambda s: sum(1 for r in results if r["status"].startswith(s))
    survivors = sorted((r for r in results if r["status"] == "survived"), key=lambda r: (r["file"], r["line"]))
    lines = ["%s:%d [%s]\n    was: %s\n    now: %s" % (r["file"], r["line"], r["op"], r["old"].strip(),
                                                     r["new"].strip()) for r in survivors]
    summary = "%d mutants run: %d killed, %d survived, %d stillborn" % (len(results), count("killed"),
                                                                       len(survivors), count("stillborn"))
    print("\nsurvivors:\n" + "\n".join(lines) + "\n" + summary)
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n" + summary + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
