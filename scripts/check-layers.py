#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a layer reaches up: an include of, or a link to, a higher layer.

The layers, lowest first: engine, app, frontend, tools (bench and fuzz sit on
top and may use everything). A source file may include headers of its own
layer and of the layers below it; a CMakeLists.txt may link the targets those
layers define. Run from anywhere: check-layers.py [SOURCE_DIR]."""

import pathlib
import re
import sys

LAYERS = ["engine", "app", "frontend", "tools"]
SOURCES = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([A-Za-z0-9_]+)/', re.MULTILINE)
TARGET = re.compile(r"\badd_(?:library|executable)\s*\(\s*([A-Za-z0-9_.+-]+)")
LINK = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.DOTALL)


def files(root, layer, pick):
    return sorted(p for p in (root / layer).rglob("*") if p.is_file() and pick(p))


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    cmake_files = {layer: files(root, layer, lambda p: p.name == "CMakeLists.txt") for layer in LAYERS}
    defined = {layer: {name for f in cmake_files[layer] for name in TARGET.findall(f.read_text())}
               for layer in LAYERS}
    problems = []
    for rank, layer in enumerate(LAYERS):
        higher = LAYERS[rank + 1:]
        for source in files(root, layer, lambda p: p.suffix in SOURCES):
            for match in INCLUDE.finditer(source.read_text(errors="replace")):
                if match.group(1) in higher:
                    line = source.read_text(errors="replace").count("\n", 0, match.start()) + 1
                    problems.append(f"{source.relative_to(root)}:{line}: includes {match.group(1)}/")
        for cmake in cmake_files[layer]:
            for block in LINK.findall(cmake.read_text()):
                words = set(re.findall(r"[A-Za-z0-9_.+-]+", block))
                for up in higher:
                    for target in sorted(words & defined[up]):
                        problems.append(f"{cmake.relative_to(root)}: links {target} of {up}/")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} reach(es) to a higher layer; the order is {' <- '.join(LAYERS)}")
        return 1
    print("layers point one way: " + " <- ".join(LAYERS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
