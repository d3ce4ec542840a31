#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Counts, in a romanisation lexicon ("roman<TAB>bengali<TAB>count" lines, the
Dakshina training lexicon by default), how often the Roman spelling ends in
"o" when the Bengali word ends in ো/ও and when it does not, after a vowel and
after a consonant, and prints the casual ranking's weight for a candidate that
leaves out a typed final "o": 4 x log2 of the odds (the frequency levels are
quarter doublings).

Usage: final_o_odds.py [LEXICON]
"""

import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT = os.path.join(HERE, "..", "..", "..", "shared", "data-sources", "dakshina-bn", "lexicon-train.tsv")
VOWEL_SIGNS = set("ািীুূৃেৈোৌ")
VOWELS = set("অআইঈউঊঋএঐওঔ")


def kind(bengali):
    """(ends in ো/ও, the sound before the end is a vowel)"""
    last, before = bengali[-1], bengali[-2] if len(bengali) > 1 else ""
    if last in "োও":
        return True, last == "ও" and (before in VOWEL_SIGNS or before in VOWELS)
    return False, last in VOWEL_SIGNS or last in VOWELS


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT
    typed = {}
    with open(path, encoding="utf-8") as lexicon:
        for line in lexicon:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 2 or not fields[1]:
                continue
            weight = int(fields[2]) if len(fields) > 2 and fields[2].isdigit() else 1
            key = kind(fields[1])
            total, ends_o = typed.get(key, (0, 0))
            typed[key] = (total + weight, ends_o + weight * fields[0].endswith("o"))
    for after, vowel in (("a vowel", True), ("a consonant", False)):
        kept_total, kept_o = typed.get((True, vowel), (0, 0))
        dropped_total, dropped_o = typed.get((False, vowel), (0, 0))
        kept, dropped = kept_o / max(kept_total, 1), dropped_o / max(dropped_total, 1)
        weight = 4 * math.log2(kept / dropped) if kept and dropped else float("nan")
        print(f"after {after}: roman ends in o for {100 * kept:.1f} % of words ending in ো/ও "
              f"({kept_total}), {100 * dropped:.1f} % of the others ({dropped_total}); weight {weight:.1f}")


if __name__ == "__main__":
    main()
