#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates data/compound_heads.txt: the words that end Bengali compounds.

Bengali writes compounds as one word (লেখচিত্র, মুদ্রণযন্ত্র, প্রান্তিককরণ),
and technical writing coins them freely, so no list holds them all. The
spell checker accepts a word made of a listed word and one of these heads;
this table says which listed words act as heads, learned from the list
itself (every member of dictionary.json, the Wikipedia words too):

- a head is a listed word of three characters or more (code points) that
  does not start with a sign (a vowel sign, hasanta, nukta, chandrabindu,
  anusvara or visarga): a part that starts with one is a piece of a word;
- at least MIN_COMPOUNDS listed words are a listed word of three characters
  or more, not ending in a hasanta, followed by the head: the list shows
  the head closing compounds;
- at most MAX_COMPOUNDS such words: a part that closes thousands of listed
  words (লাম, লেন, ছিলাম, বেন) is a verb ending of a paradigm, not a word;
- it is no ending of the suffix table (those are accepted as endings, with
  their own rules on what they follow).

One head a line, written as the word list writes it, sorted by code point.
Usage: compound_heads.py [--data DIR]
"""

import argparse
import collections
import json
import os

MIN_COMPOUNDS = 3
MAX_COMPOUNDS = 250
MIN_PART = 3  # code points
HASANTA = "\u09cd"
SIGNS = set("\u09be\u09bf\u09c0\u09c1\u09c2\u09c3\u09c4\u09c7\u09c8\u09cb\u09cc\u09d7"
            "\u09cd\u0981\u0982\u0983\u09bc")


def build(words, endings):
    """The heads, sorted, from the set of listed words and the set of endings."""
    compounds = collections.Counter()
    for word in words:
        for cut in range(MIN_PART, len(word) - MIN_PART + 1):
            modifier, head = word[:cut], word[cut:]
            if head[0] in SIGNS or modifier[-1] == HASANTA:
                continue
            if modifier in words and head in words:
                compounds[head] += 1
    return sorted(h for h, n in compounds.items()
                  if MIN_COMPOUNDS <= n <= MAX_COMPOUNDS and h not in endings)


def text(heads):
    return "".join(h + "\n" for h in heads)


def main():
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--data", default=os.path.join(here, "..", "..", "data"))
    args = parser.parse_args()
    with open(os.path.join(args.data, "dictionary.json"), encoding="utf-8") as f:
        words = {w for member in json.load(f).values() for w in member}
    with open(os.path.join(args.data, "suffix.json"), encoding="utf-8") as f:
        endings = set(json.load(f).values())
    with open(os.path.join(args.data, "compound_heads.txt"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write(text(build(words, endings)))
    print("compound_heads.txt written")


if __name__ == "__main__":
    main()
