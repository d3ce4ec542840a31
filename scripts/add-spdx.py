#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Adds an SPDX licence line to every source file of the tree that lacks one.

Idempotent: a file that already names its licence in its first lines is left
alone. The line goes first, or after a "#!" line. Files given as arguments
are treated instead of the whole tree (for new files).

    python3 scripts/add-spdx.py [FILE...]
"""
import os
import subprocess
import sys

LICENCE = "GPL-3.0-or-later"
COMMENT = {".cpp": "//", ".cc": "//", ".h": "//", ".c": "//", ".py": "#", ".sh": "#",
           ".cmake": "#", ".txt": "#"}
FOLDERS = ("engine", "app", "frontend", "tools", "bench", "fuzz", "scripts", "cmake", ".ci")


def comment_of(path):
    name = os.path.basename(path)
    if name == "CMakeLists.txt":
        return "#"
    extension = os.path.splitext(name)[1]
    if extension == ".txt":
        return None
    if extension == "" and os.path.dirname(path).endswith((".ci", "scripts")):
        return "#"  # scripts without an extension
    return COMMENT.get(extension)


def add(path):
    comment = comment_of(path)
    if comment is None:
        return False
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if any("SPDX-License-Identifier" in line for line in lines[:5]):
        return False
    at = 1 if lines and lines[0].startswith("#!") else 0
    lines.insert(at, f"{comment} SPDX-License-Identifier: {LICENCE}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    return True


def tree_files():
    listed = subprocess.run(["git", "ls-files", "--", "CMakeLists.txt", *FOLDERS],
                            capture_output=True, text=True, check=True).stdout.split("\n")
    # Test fixtures and seed corpora are data, whatever their names.
    return [path for path in listed if path and not any(
        part in ("fixtures", "corpus", "testdata") for part in path.split("/"))]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    given = [os.path.relpath(os.path.abspath(path), root) for path in sys.argv[1:]]
    os.chdir(root)
    paths = given or tree_files()
    changed = [path for path in paths if add(path)]
    for path in changed:
        print("added:", path)
    print(f"{len(changed)} of {len(paths)} files given a licence line", file=sys.stderr)


if __name__ == "__main__":
    main()
