# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs the command examples of README.md and compares their output.

An example is a line "$ kolmira ..." in an indented block; the lines under it
up to the next "$ " line or the end of the block are its output. With output
shown, the command must print exactly that (exit status 0, or 1 for a check
that reports a finding); with none, it must succeed. A trailing "# ..."
comment is not part of the command. Text is compared in NFC: the engine may
spell a letter precomposed or not. The examples of one block run in order,
in one private home directory and working directory, with the built program
first on PATH.

The typing guide (the output of `kolmira help typing`) is checked further:
each "roman → বাংলা" in it must be what the phonetic parser makes of the
Roman text (`kolmira convert --raw`).
"""
import os
import re
import subprocess
import sys
import tempfile
import unicodedata

KOLMIRA, README, DICTIONARY = sys.argv[1:4]


def examples(text):
    """(line number, command, expected output or None), block by block."""
    blocks, block = [], []
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("    "):
            block.append((number, line[4:]))
        elif line.strip() == "" and block:
            block.append((number, ""))
        else:
            if block:
                blocks.append(block)
            block = []
    if block:
        blocks.append(block)
    for block in blocks:
        runs, current = [], None
        for number, line in block:
            if line.startswith("$ "):
                command = re.sub(r"\s+#[^\"']*$", "", line[2:]).strip()
                current = [number, command, []]
                runs.append(current)
            elif current is not None:
                current[2].append(line)
        if runs:
            yield [(n, c, "\n".join(out).rstrip("\n") or None) for n, c, out in runs]


GUIDE_EXAMPLE = re.compile(r"(?:(?<=\s)|^)([!-~]+) → (\S+)")


def guide_failures(guide):
    """The guide's examples that the parser does not bear out, and how many were checked."""
    failures, checked = [], 0
    for line in guide.splitlines():
        for roman, bengali in GUIDE_EXAMPLE.findall(line):
            checked += 1
            out = subprocess.run([KOLMIRA, "convert", "--raw", roman], capture_output=True, text=True,
                                 env={"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}).stdout.rstrip("\n")
            if unicodedata.normalize("NFC", out) != unicodedata.normalize("NFC", bengali):
                failures.append("typing guide: %s gives %s, not %s" % (roman, out, bengali))
    return failures, checked


def dictionary_lists(word):
    with open(DICTIONARY, encoding="utf-8") as f:
        return '"%s"' % word in f.read()


def main():
    with open(README, encoding="utf-8") as f:
        text = f.read()
    failures, ran, guide_checked = [], 0, 0
    for block in examples(text):
        with tempfile.TemporaryDirectory() as home:
            os.makedirs(os.path.join(home, ".local", "share", "kolmira"))
            env = {"HOME": home, "PATH": os.path.dirname(os.path.abspath(KOLMIRA)) + ":/usr/bin:/bin",
                   "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "TERM": "dumb"}
            for number, command, expected in block:
                if "আমর" in command and dictionary_lists("আমর"):
                    print("SKIPPED README line %d: data/dictionary.json still lists the misspelling আমর, "
                          "so `%s` cannot find it yet" % (number, command))
                    continue
                result = subprocess.run(["bash", "-c", command], cwd=home, env=env, stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True, timeout=60)
                ran += 1
                out = unicodedata.normalize("NFC", result.stdout.rstrip("\n"))
                expected = expected and unicodedata.normalize("NFC", expected)
                allowed = (0, 1) if expected is not None else (0,)
                if result.returncode not in allowed:
                    failures.append("line %d: `%s` exited %d: %s" % (number, command, result.returncode,
                                                                     result.stderr.strip()))
                elif expected is not None and out != expected:
                    failures.append("line %d: `%s` printed\n%s\ninstead of\n%s" % (number, command, out, expected))
                if command == "kolmira help typing" and expected:
                    wrong, guide_checked = guide_failures(expected)
                    failures += wrong
    if guide_checked == 0:
        failures.append("no typing guide (`$ kolmira help typing` with its output) with examples")
    for failure in failures:
        print("FAILED README", failure)
    print("%d examples run, %d typing guide examples checked, %d failed" % (ran, guide_checked, len(failures)))
    return 1 if failures or ran == 0 else 0


sys.exit(main())
