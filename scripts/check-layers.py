#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a layer reaches up: an include of, or a link to, a higher layer.

The layers, lowest first: engine, app, frontend, tools (bench and fuzz sit on
top and may use everything). A source file may include headers of its own
layer and of the layers below it; a CMakeLists.txt may link the targets those
layers define. Inside the engine the same holds for its parts (ENGINE_PARTS,
the order of engine/CMakeLists.txt, where each part's object library links the
one below it): a file of one part includes only its own part and the parts
below, and each source listed for a part lies in that part's folders; tests
may use every part. Run from anywhere: check-layers.py [SOURCE_DIR]."""

import pathlib
import re
import sys

LAYERS = ["engine", "app", "frontend", "tools"]
SOURCES = {".h", ".hpp", ".c", ".cc", ".cpp"}
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*[<"]([A-Za-z0-9_]+)/', re.MULTILINE)
TARGET = re.compile(r"\badd_(?:library|executable)\s*\(\s*([A-Za-z0-9_.+-]+)")
LINK = re.compile(r"\btarget_link_libraries\s*\(([^)]*)\)", re.DOTALL)
# The engine's parts, lowest first, and the folders under engine/ each holds.
ENGINE_PARTS = [
    ("base", {"include", "base"}),
    ("text", {"text", "bijoy", "parser"}),
    ("tables", {"data", "search", "emoji"}),
    ("method", {"method"}),
    ("userdata", {"userdata"}),
    ("ranking", {"casual", "model"}),
    ("methods", {"phonetic", "fixed"}),
    ("interface", {"interface"}),
]
ENGINE_INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"engine/([A-Za-z0-9_]+)/', re.MULTILINE)
PART_SOURCES = re.compile(r"\bset\(zorel_part_([a-z]+)\b")
PARTS = re.compile(r"\bset\(zorel_parts\s+([a-z ]+)\)")


def files(root, layer, pick):
    return sorted(p for p in (root / layer).rglob("*") if p.is_file() and pick(p))


def part_rank(folder):
    for rank, (_, folders) in enumerate(ENGINE_PARTS):
        if folder in folders:
            return rank
    return None


def engine_problems(root):
    """Includes and part links inside the engine that reach a later part."""
    problems = []
    engine = root / "engine"
    for source in files(root, "engine", lambda p: p.suffix in SOURCES):
        relative = source.relative_to(engine)
        if "tests" in relative.parts or len(relative.parts) < 2:
            continue
        own = part_rank(relative.parts[0])
        if own is None:
            problems.append(f"{source.relative_to(root)}: engine/{relative.parts[0]}/ belongs to no part")
            continue
        text = source.read_text(errors="replace")
        for match in ENGINE_INCLUDE.finditer(text):
            rank = part_rank(match.group(1))
            if rank is None or rank > own:
                line = text.count("\n", 0, match.start()) + 1
                problems.append(f"{source.relative_to(root)}:{line}: includes engine/{match.group(1)}/ "
                                f"of a later part than {ENGINE_PARTS[own][0]}")
    cmake = (engine / "CMakeLists.txt").read_text()
    order = PARTS.search(cmake)
    expected = [name for name, _ in ENGINE_PARTS]
    if not order or order.group(1).split() != expected:
        problems.append(f"engine/CMakeLists.txt: zorel_parts is not {' '.join(expected)}")
    for name in PART_SOURCES.findall(cmake):
        if name not in expected:
            problems.append(f"engine/CMakeLists.txt: zorel_part_{name} is no part")
    for match in re.finditer(r"set\(zorel_part_([a-z]+)\s+([^)]*)\)", cmake):
        for path in match.group(2).split():
            part = match.group(1)
            if part in expected and part_rank(path.split("/")[0]) != expected.index(part):
                problems.append(f"engine/CMakeLists.txt: {path} is listed in part {match.group(1)}")
    return problems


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
    problems += engine_problems(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} reach(es) to a higher layer; the order is {' <- '.join(LAYERS)}")
        return 1
    print("layers point one way: " + " <- ".join(LAYERS) + "; engine parts: " +
          " <- ".join(name for name, _ in ENGINE_PARTS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
