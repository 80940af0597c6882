#!/usr/bin/env python3
"""Checks that the folders of Classes/ include each other in one direction.

Reads every #include "..." and #include <...> line of Classes/ (sources,
headers and the $#include lines of tolua++ units), resolves it to the header
it names (a bare name is looked up by file name among the headers of
Classes/, a template X.h.in under the X.h the build makes of it; anything not
found there is the engine's or a library's), and fails when

- a folder includes a folder that the table below does not allow it,
- a source or header lies at the top of Classes/app or Classes/lua instead
  of in a topic folder,
- the includes between folders, or between any two topic subfolders of
  Classes/app and Classes/lua (at any depth), form a cycle,
- a bare header name is held by two headers (it would not resolve).

A folder here is a top-level folder of Classes/, except Classes/app and
Classes/lua, whose topic subfolders are folders of their own; deeper
subfolders belong to the folder above them. Classes/README.md describes the
same table. Usage: tools/check_includes.py [repository root]
"""
import collections
import os
import re
import sys

# What each folder may include besides itself (the engine and libraries are
# always allowed). app/base is the toolbox everyone may use; app/start, the
# composition root, may include everything and nothing includes it.
APP_SERVICES = ["app/cipher", "app/resources", "app/graphics", "app/audio", "app/window",
                "app/modules", "app/crash"]
SCRIPT_TOPICS = ["lua/nodes", "lua/window", "lua/text", "lua/storage", "lua/process",
                 "lua/device", "lua/application", "lua/registration"]
BELOW_SCRIPTS = ["app/base", "land", "ai", "shared", "physics", "swf", "fishPath", "net", "update"] + APP_SERVICES

ALLOWED = {
    "app/base": [],
    "land": ["app/base"],
    "ai": ["land", "app/base"],
    "shared": ["app/base"],
    "physics": ["app/base"],
    "swf": ["app/base"],
    "fishPath": ["physics", "app/base"],
    "app/cipher": ["app/base"],
    "app/resources": ["app/cipher", "app/base"],
    "app/graphics": ["app/base"],
    "app/audio": ["app/base"],
    "app/window": ["app/graphics", "app/base"],
    "app/modules": ["app/base"],
    "app/crash": ["app/base"],
    "net": ["shared", "app/resources", "app/base"],
    "update": ["net", "shared", "app/resources", "app/modules", "app/graphics", "app/base"],
    # Script topics, lowest first: each may use the ones before it.
    **{topic: BELOW_SCRIPTS + SCRIPT_TOPICS[:index] for index, topic in enumerate(SCRIPT_TOPICS)},
    # The tolua++ units of the script API bind every script topic.
    "lua/pkg": BELOW_SCRIPTS + SCRIPT_TOPICS,
    "app/start": BELOW_SCRIPTS + SCRIPT_TOPICS + ["lua/pkg"],
}
SPLIT_FOLDERS = ("app", "lua")
SOURCE_PATTERN = re.compile(r"\.(h|hpp|c|cpp|inc|pkg)$|\.h\.in$")
# Both forms: several folders share one library and so one include path,
# where a header of Classes/ compiles in angle brackets as well.
INCLUDE_PATTERN = re.compile(r'^\s*\$?#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)


def folder_of(path):
    """The folder of a file given relative to Classes/ (None at a split folder's top)."""
    parts = path.split("/")
    if parts[0] in SPLIT_FOLDERS:
        return parts[0] + "/" + parts[1] if len(parts) > 2 else None
    return parts[0]


def topic_of(path):
    """The file's own subfolder: the finest grain the cycle check looks at."""
    return os.path.dirname(path)


def list_files(classes):
    files = []
    for directory, _, names in os.walk(classes):
        for name in names:
            if SOURCE_PATTERN.search(name):
                files.append(os.path.relpath(os.path.join(directory, name), classes))
    return sorted(files)


def generated_name(path):
    """The name a header is included by: a template X.h.in becomes the build's X.h."""
    return path[:-len(".in")] if path.endswith(".h.in") else path


def header_index(files, problems):
    by_name = collections.defaultdict(list)
    for path in files:
        if not path.endswith((".cpp", ".c", ".pkg")):
            by_name[os.path.basename(generated_name(path))].append(path)
    for name, paths in sorted(by_name.items()):
        if len(paths) > 1:
            problems.append(f"header name {name} is held by {', '.join(paths)}")
    return by_name


def resolve(including, name, files, by_name):
    """The header of Classes/ that the include names, or None for an outside one."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if beside in files:
        return beside
    if name in files:
        return name
    candidates = [path for path in by_name.get(os.path.basename(name), [])
                  if generated_name(path).endswith(name)]
    return candidates[0] if len(candidates) == 1 else None


def find_cycle(edges):
    """One cycle of the graph as a list of nodes, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for target in sorted(edges.get(node, ())):
            if state.get(target) == "open":
                return stack[stack.index(target):] + [target]
            if target not in state:
                found = visit(target)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    classes = os.path.join(root, "Classes")
    files = list_files(classes)
    known = set(files)
    problems = []
    by_name = header_index(files, problems)

    table_cycle = find_cycle(ALLOWED)
    if table_cycle:
        problems.append("the allowed-direction table has a cycle: " + " -> ".join(table_cycle))

    folder_edges = collections.defaultdict(set)
    topic_edges = collections.defaultdict(set)
    for path in files:
        folder = folder_of(path)
        if folder is None:
            if not path.endswith(".pkg"):
                problems.append(f"{path} lies at the top of Classes/{path.split('/')[0]}: "
                                "move it into a topic folder")
                continue
        elif folder not in ALLOWED:
            problems.append(f"{path}: folder {folder} is not in the table of tools/check_includes.py")
            continue
        with open(os.path.join(classes, path), errors="replace") as source:
            text = source.read()
        for quoted, angled in INCLUDE_PATTERN.findall(text):
            name = quoted or angled
            header = resolve(path, name, known, by_name)
            if header is None:
                continue
            target = folder_of(header)
            if topic_of(header) != topic_of(path) and path.split("/")[0] in SPLIT_FOLDERS \
                    and header.split("/")[0] in SPLIT_FOLDERS:
                topic_edges[topic_of(path)].add(topic_of(header))
            if folder is None or target is None or target == folder:
                continue
            folder_edges[folder].add(target)
            if target not in ALLOWED.get(folder, []):
                problems.append(f"{path} includes {header}: {folder} may not include {target}")

    for graph, what in ((folder_edges, "folders"), (topic_edges, "topic subfolders")):
        cycle = find_cycle(graph)
        if cycle:
            problems.append(f"the includes between {what} form a cycle: " + " -> ".join(cycle))

    for problem in problems:
        print("check_includes: " + problem, file=sys.stderr)
    if problems:
        return 1
    print(f"check_includes: {len(files)} files of Classes/ include in one direction")
    return 0


if __name__ == "__main__":
    sys.exit(main())
