# SPDX-License-Identifier: GPL-3.0-or-later
"""Every C and C++ source of the tree is compiled by some target.

The build files list their sources by hand, so a new file that nobody added
would silently not be built (and its tests not run). Reads the build's
compile_commands.json; the files and folders of parts that are switched off are
passed as arguments and skipped.
"""
import json
import os
import sys

build, source, skipped = sys.argv[1], sys.argv[2], sys.argv[3:]
compiled = {os.path.realpath(entry["file"])
            for entry in json.load(open(os.path.join(build, "compile_commands.json")))}
skipped = [os.path.join(source, part) for part in skipped]
missing = []
for top in ("engine", "app", "frontend", "tools", "bench", "fuzz"):
    for folder, _, files in os.walk(os.path.join(source, top)):
        for name in files:
            path = os.path.realpath(os.path.join(folder, name))
            if not name.endswith((".c", ".cc", ".cpp")) or path in compiled:
                continue
            if not any(path == part or path.startswith(part + os.sep) for part in skipped):
                missing.append(os.path.relpath(path, source))
for path in sorted(missing):
    print("not built by any target (list it in its CMakeLists.txt):", path)
sys.exit(1 if missing else 0)
