#!/usr/bin/env python3
"""Fails when an include in src/ points up the layer table.

Each folder of src/ may include its own headers and those of the folders listed for
it here; the table is the one in README.md ("Layers"). Prints every offending
include as FILE:LINE: FOLDER may not include HEADER, and exits 1 when there is one.
"""
import pathlib
import re
import sys

BELOW = {
    "ui": [],
    "encode": ["ui"],
    "platform": ["encode", "ui"],
    "core": ["platform", "encode", "ui"],
    "curves": ["core", "platform", "encode", "ui"],
    "criteria": ["curves", "core", "platform", "encode", "ui"],
    "history": ["curves", "core", "platform", "encode", "ui"],
    "plot": ["criteria", "curves", "core", "platform", "encode", "ui"],
    "reports": ["plot", "criteria", "curves", "core", "platform", "encode", "ui"],
    "graphfile": ["plot", "criteria", "curves", "core", "platform", "encode", "ui"],
    "input": ["graphfile", "history", "plot", "criteria", "curves", "core", "platform", "encode", "ui"],
    "link": ["core", "platform", "encode", "ui"],
    "shell": ["reports", "input", "graphfile", "link", "history", "plot", "criteria",
              "curves", "core", "platform", "encode", "ui"],
    "batch": ["reports", "input", "graphfile", "history", "plot", "criteria", "curves", "core",
              "platform", "encode", "ui"],
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def main() -> int:
    src = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "src")
    faults = []
    checked = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent == src:
            continue  # src/main.cpp sits on top of every layer
        folder = path.relative_to(src).parts[0]
        if folder not in BELOW:
            faults.append(f"{path}:1: folder {folder}/ is not in the layer table")
            continue
        allowed = {folder, *BELOW[folder]}
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            checked += 1
            target = match.group(1).split("/")[0] if "/" in match.group(1) else folder
            if target not in allowed:
                faults.append(f"{path}:{number}: {folder}/ may not include {match.group(1)}")
    for fault in faults:
        print(fault)
    print(f"check_includes: {checked} includes checked, {len(faults)} pointing up")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
