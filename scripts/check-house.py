#!/usr/bin/env python3
"""The house rules of ARCHITECTURE.md, checked on the sources (CI runs this; so can you).

  layers    an include points down only: app -> content -> game -> services -> engine, and inside
            engine/ core -> input -> scene -> physics -> render -> ui (lowest first);
  outside   only app/ includes SDL; only services/save/ includes SQLite;
  circles   no circle of includes between folders, nor between files (a file is its .cpp with its
            .h: two files that each include the other's header are a circle too); the top files of
            a layer with sub-folders (game/SaveKeys.h) count one by one, not as one folder;
  private   no file-private name (anonymous namespace) repeats within a library: sources are
            compiled several to a unit, where two such names meet.

Prints each breach with the files and includes that make it, and exits 1 when there is one.
`--list` prints the graph of folders; `--pending` the circles of files still being taken apart.
"""
import os
import re
import sys
from collections import defaultdict

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCES = ("engine", "services", "game", "content", "app")
LAYERS = {"engine": 1, "services": 2, "game": 3, "content": 4, "app": 5}
ENGINE_FLOORS = {"core": 1, "input": 2, "scene": 3, "physics": 4, "render": 5, "ui": 6}
# Each executable's tests are compiled in batches as the libraries are: their private names count too.
LIBRARIES = {
    "engine": ["engine"],
    "services": ["services"],
    "game": ["game"],
    "content": ["content"],
    "frontend": ["app"],
    "engine_tests": ["tests/engine"],
    "services_tests": ["tests/services"],
    "game_tests": ["tests/game"],
    "content_tests": ["tests/content"],
    "app_tests": ["tests/app"],
}
# Functions found by their name, one overload a type: each file has its own for its own types.
CUSTOMISATION_POINTS = {"PrintTo"}
# Folders whose circles of files are still being taken apart: a circle there is listed, not failed.
# Take a folder off once it has none (a circle anywhere else fails at once).
FILE_CIRCLES_PENDING: set[str] = set()
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def source_files(folders):
    for top in folders:
        for dirpath, _, names in os.walk(os.path.join(ROOT, top)):
            for n in sorted(names):
                if n.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(dirpath, n), ROOT)


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def includes(path):
    return [(kind, name) for kind, name in INCLUDE.findall(read(path))]


def floor(path):
    """(layer, engine floor) of a file of the house."""
    top = path.split("/")[0]
    sub = path.split("/")[1] if top == "engine" and path.count("/") > 1 else ""
    return LAYERS[top], ENGINE_FLOORS.get(sub, 0)


def folder(path):
    """The node of a file in the graph of folders. A file at the top of a layer with sub-folders
    (game/SaveKeys.h, app/Launcher.cpp) stands for itself: those layers' own top files sit above or
    below their folders one by one."""
    d = os.path.dirname(path)
    if "/" not in d and any(os.path.isdir(os.path.join(ROOT, d, e)) and e != "data"
                            for e in os.listdir(os.path.join(ROOT, d))):
        return room(path)
    return d


def room(path):
    return os.path.splitext(path)[0]


def strongly_connected(graph):
    """Tarjan's components of more than one node."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]
    sys.setrecursionlimit(10000)

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def file_private_names(text):
    """(name, alias target or None) for each name declared directly in the anonymous namespaces."""
    # Raw strings first (shader sources and the like): their text declares nothing.
    text = re.sub(r'R"([^()\\ ]{0,16})\((.*?)\)\1"', '""', text, flags=re.S)
    text = re.sub(r"//[^\n]*|/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r'"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', '""', text)
    text = re.sub(r"^\s*#[^\n]*", " ", text, flags=re.M)
    names = set()
    for m in re.finditer(r"\bnamespace\s*\{", text):
        i, depth, stmt = m.end(), 0, ""
        while i < len(text):
            ch = text[i]
            if ch == "{":
                if depth == 0:
                    names.update(declared(stmt, body=True))
                    stmt = ""
                depth += 1
            elif ch == "}":
                if depth == 0:
                    break
                depth -= 1
                if depth == 0:
                    stmt = ""  # a body ended; `};` or `} name;` may follow
            elif depth == 0:
                if ch == ";":
                    names.update(declared(stmt, body=False))
                    stmt = ""
                else:
                    stmt += ch
            i += 1
    return names


def declared(stmt, body):
    s = " ".join(stmt.split())
    s = re.sub(r"^template\s*<.*?>\s*", "", s)
    if not s or s.startswith(("namespace", "using namespace", "static_assert", "friend", "extern \"")):
        return []
    m = re.match(r"(?:enum\s+(?:class\s+|struct\s+)?|struct\s+|class\s+|union\s+)(\w+)", s)
    if m:
        return [(m.group(1), None)]
    m = re.match(r"using\s+(\w+)\s*=\s*(.*)", s)
    if m:
        return [(m.group(1), m.group(2))]  # the same alias of the same type twice is no clash
    if s.startswith("using "):
        return []  # brings in another namespace's name: declares none of its own
    if "operator" in s:
        return []
    # a function (name before its first parenthesis) or a variable (name before = [ { ;)
    head = re.split(r"[=\[{]", s, maxsplit=1)[0] if not body or "(" not in s else s
    paren = head.find("(")
    if paren >= 0:
        head = head[:paren]
    m = re.search(r"(\w+)\s*$", head)
    if not m or m.group(1) in ("const", "constexpr", "inline", "static", "return"):
        return []
    if paren >= 0 and re.fullmatch(r"[A-Z][A-Z0-9_]*", m.group(1)):
        return []  # a macro (TEST_F(...) { ... })
    if m.group(1) in CUSTOMISATION_POINTS:
        return []
    return [(m.group(1), None)]


def main():
    problems = []
    files = list(source_files(SOURCES))
    known = set(files)

    def resolve(name):
        return name if name in known else None

    folder_graph = defaultdict(set)
    room_graph = defaultdict(set)
    why = {}
    for f in files:
        top = f.split("/")[0]
        for kind, name in includes(f):
            lower = name.lower()
            if kind == "<" and (lower.startswith("sdl") or "/sdl" in lower) and top != "app":
                problems.append(f"{f}: includes <{name}>: only app/ talks to SDL")
            if "sqlite3" in lower and not f.startswith("services/save/"):
                problems.append(f"{f}: includes {name}: only services/save/ talks to SQLite")
            target = resolve(name) if kind == '"' else None
            if not target:
                continue
            (layer, sub), (tlayer, tsub) = floor(f), floor(target)
            if tlayer > layer:
                problems.append(f"{f}: includes {target}, a higher layer ({target.split('/')[0]}/ above {top}/)")
            elif tlayer == layer == 1 and tsub > sub:
                problems.append(f"{f}: includes {target}: engine/{target.split('/')[1]}/ sits above "
                                f"engine/{f.split('/')[1]}/")
            if folder(f) != folder(target):
                folder_graph[folder(f)].add(folder(target))
                why.setdefault((folder(f), folder(target)), f"{f} -> {target}")
            if room(f) != room(target):
                room_graph[room(f)].add(room(target))
                why.setdefault((room(f), room(target)), f"{f} -> {target}")

    for comp in strongly_connected(folder_graph):
        ties = [why[(a, b)] for a in comp for b in comp if (a, b) in why]
        problems.append(f"circle of folders {', '.join(comp)}: " + "; ".join(ties))
    pending = []
    for comp in strongly_connected(room_graph):
        ties = [why[(a, b)] for a in comp for b in comp if (a, b) in why]
        line = f"circle of files {', '.join(comp)}: " + "; ".join(ties)
        if all(folder(r) in FILE_CIRCLES_PENDING for r in comp):
            pending.append(line)
        else:
            problems.append(line)

    for lib, folders in LIBRARIES.items():
        seen = defaultdict(list)
        for f in source_files(folders):
            if f.endswith(".cpp"):
                for n, alias in file_private_names(read(f)):
                    seen[n].append((f, alias))
        for n, found in sorted(seen.items()):
            where = sorted({f for f, _ in found})
            aliases = {alias for _, alias in found}
            if len(where) > 1 and not (len(aliases) == 1 and None not in aliases):
                problems.append(f"{lib}: the file-private name '{n}' is in {', '.join(where)} "
                                "(compiled in one batch they would meet)")

    if "--list" in sys.argv:
        for a in sorted(folder_graph):
            print(f"{a} -> {', '.join(sorted(folder_graph[a]))}")
    if "--pending" in sys.argv:
        for p in pending:
            print("(being taken apart) " + p)
    for p in problems:
        print(p)
    if problems:
        print(f"check-house: {len(problems)} breach(es) of the house rules (ARCHITECTURE.md)", file=sys.stderr)
        return 1
    print("check-house: layers, outside libraries, circles and file-private names are in order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
