#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/pairs.tsv: which Bengali word follows which in running text,
for ranking a word by the word typed before it.

Source: the Bengali Wikipedia validation text of the Dakshina dataset v1.0
(Google Research; B. Roark et al., 2020, LREC; CC BY-SA 4.0), one sentence a
line. Each sentence is cut into tokens at white space; a token is a word when,
its trailing punctuation taken off, it is a clean Bengali word (normalised like
the word list). Two words make a pair when they stand side by side with no
punctuation, digit or foreign token between them. A word's count is how often it
stands first in any pair (the pairs it heads).

Kept: pairs seen at least MIN_PAIR times whose two words are in data/words.txt or
data/frequency.tsv, and the head counts of the words of kept pairs (first or
second), so that the engine can weigh a pair against how common its words are.

Output: "first second<TAB>count" for pairs and "word<TAB>count" for head counts,
sorted by key in code-point order, LF; the first line, with an empty key, holds
the number of pairs counted in all.
"""

import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bengali import clean  # noqa: E402

MIN_PAIR = 2
TRAILING = "।॥,;:!?.\"'’”)]}…-–—"
HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_SOURCE = os.path.join(HERE, "..", "..", "..", "shared", "data-sources", "dakshina-bn",
                              "wikipedia-valid.txt")


def words_of(line):
    """Runs of words with nothing between them, as lists."""
    run = []
    for token in line.split():
        core = token.strip(TRAILING + "\"'‘“([{")
        word, reason = clean(core) if core else (None, "empty")
        if reason:
            if len(run) > 1:
                yield run
            run = []
            continue
        run.append(word)
        if core != token.lstrip("\"'‘“([{"):  # punctuation after it ends the run
            if len(run) > 1:
                yield run
            run = []
    if len(run) > 1:
        yield run


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", default=os.environ.get("KOLMIRA_PAIRS_SOURCE", DEFAULT_SOURCE))
    ap.add_argument("--out", default="data", help="data directory to read the word tables from and write into")
    args = ap.parse_args()

    known = set()
    with open(os.path.join(args.out, "words.txt"), encoding="utf-8") as f:
        known.update(line.rstrip("\n") for line in f)
    with open(os.path.join(args.out, "frequency.tsv"), encoding="utf-8") as f:
        known.update(line.split("\t", 1)[0] for line in f)

    pairs = collections.Counter()
    heads = collections.Counter()
    with open(args.source, encoding="utf-8") as f:
        for line in f:
            for run in words_of(line):
                for first, second in zip(run, run[1:]):
                    pairs[(first, second)] += 1
                    heads[first] += 1
    kept = {p: c for p, c in pairs.items() if c >= MIN_PAIR and p[0] in known and p[1] in known}
    words = {w for p in kept for w in p}
    rows = [(f"{a} {b}", c) for (a, b), c in kept.items()]
    rows += [(w, heads[w]) for w in words if heads[w] > 0]
    rows.append(("", sum(pairs.values())))
    rows.sort()
    with open(os.path.join(args.out, "pairs.tsv"), "w", encoding="utf-8", newline="\n") as f:
        for key, count in rows:
            f.write(f"{key}\t{count}\n")
    print(f"pairs seen {len(pairs)} ({sum(pairs.values())} in all), kept {len(kept)}; "
          f"head counts {len(rows) - len(kept)}", file=sys.stderr)


if __name__ == "__main__":
    main()
