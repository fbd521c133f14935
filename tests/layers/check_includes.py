#!/usr/bin/env python3
"""Fails when an include in src/ points up the layer table, or a copy of the table disagrees.

The one layer table is the top CMakeLists.txt: each `rk77_layer(NAME DEPS rk77_X ...)`
names the layers a folder links with, and a folder may include its own headers and those
of every layer it reaches through them. From that table this checks

- every include of src/ (FILE:LINE: FOLDER may not include HEADER),
- that every folder of src/ is a layer (FOLDER/ is not in the layer table),
- README.md's "Layout" table: a row for each layer, in an order where each row uses
  only rows above it, whose "may use" column names what CMake gives it,

and exits 1 when anything is wrong.

    check_includes.py REPO            the includes of REPO/src and REPO/README.md
    check_includes.py REPO --print    the table as README writes it, to paste in
"""
import pathlib
import re
import sys

LAYER = re.compile(r"rk77_layer\(\s*(\w+)((?:\s+[^\s)]+)*)\s*\)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
README_ROW = re.compile(r"^\| `src/(\w+)` \|.*\| ([^|]+) \|\s*$")


def read_layers(cmake_text):
    """{layer: [the layers it links with directly]}, in the order CMake makes them."""
    layers = {}
    for match in LAYER.finditer(re.sub(r"#.*", "", cmake_text)):
        words = match.group(2).split()
        deps = words[words.index("DEPS") + 1:] if "DEPS" in words else []
        layers[match.group(1)] = [d[len("rk77_"):] for d in deps if d.startswith("rk77_")]
    return layers


def below(layers):
    """{layer: every layer it reaches through its links}."""
    reach = {}

    def walk(name, path):
        if name in path:
            raise SystemExit(f"CMakeLists.txt: the layers link in a circle: {' -> '.join(path)}")
        if name not in reach:
            found = set()
            for dep in layers.get(name, []):
                if dep not in layers:
                    raise SystemExit(f"CMakeLists.txt: {name} links with rk77_{dep}, no layer")
                found |= {dep} | walk(dep, path + [name])
            reach[name] = found
        return reach[name]

    for name in layers:
        walk(name, [])
    return reach


def may_use_text(name, layers, reach):
    """README's words for what `name` may use."""
    others = set(layers) - {name}
    if not reach[name]:
        return "nothing of the program"
    if reach[name] == others:
        return "everything"
    direct = layers[name]
    if all(not reach[d] for d in direct):
        return ", ".join(direct)
    missing = sorted(others - reach[name])
    if len(missing) <= 2 and len(direct) > 2:
        return "all but " + " and ".join(missing)
    return ", ".join(direct) + " and below"


def parse_may_use(text, layers, reach):
    """The set of layers README's words give, or None when they cannot be read."""
    text = text.strip()
    if text == "nothing of the program":
        return set()
    if text == "everything":
        return set(layers)
    if text.startswith("all but "):
        return set(layers) - set(text[len("all but "):].split(" and "))
    and_below = text.endswith(" and below")
    names = [n.strip() for n in text.removesuffix(" and below").split(",")]
    if any(n not in layers for n in names):
        return None
    return set().union(*({n} | (reach[n] if and_below else set()) for n in names))


def check_readme(readme, layers, reach):
    faults, seen = [], []
    rows = [(number, README_ROW.match(line)) for number, line in
            enumerate(readme.read_text(encoding="utf-8").splitlines(), 1)]
    for number, match in rows:
        if not match:
            continue
        name, words = match.group(1), match.group(2)
        where = f"{readme}:{number}"
        if name not in layers:
            faults.append(f"{where}: src/{name} is not a layer of CMakeLists.txt")
            continue
        given = parse_may_use(words, layers, reach)
        if given is None:
            faults.append(f"{where}: cannot read \"{words.strip()}\" as layers")
        elif given - {name} != reach[name]:
            faults.append(f"{where}: src/{name} may use \"{words.strip()}\" but CMake gives it "
                          f"\"{may_use_text(name, layers, reach)}\"")
        above = reach[name] - set(seen)
        if above:
            faults.append(f"{where}: src/{name} uses {', '.join(sorted(above))}, not above it")
        seen.append(name)
    for name in layers:
        if name not in seen:
            faults.append(f"{readme}:1: the Layout table has no row for src/{name}")
    return faults


def check_includes(src, reach):
    faults, checked = [], 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == src:
            continue  # src/main.cpp sits on top of every layer
        folder = path.relative_to(src).parts[0]
        if folder not in reach:
            faults.append(f"{path}:1: folder {folder}/ is not in the layer table")
            continue
        allowed = {folder} | reach[folder]
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            checked += 1
            target = match.group(1).split("/")[0] if "/" in match.group(1) else folder
            if target not in allowed:
                faults.append(f"{path}:{number}: {folder}/ may not include {match.group(1)}")
    return faults, checked


def main() -> int:
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    layers = read_layers((repo / "CMakeLists.txt").read_text(encoding="utf-8"))
    if not layers:
        print(f"{repo}/CMakeLists.txt: no rk77_layer lines")
        return 1
    reach = below(layers)
    if "--print" in sys.argv[2:]:
        for name in layers:
            print(f"{name}: {may_use_text(name, layers, reach)}")
        return 0
    faults, checked = check_includes(repo / "src", reach)
    faults += check_readme(repo / "README.md", layers, reach)
    for fault in faults:
        print(fault)
    print(f"check_includes: {len(layers)} layers, {checked} includes checked, "
          f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
