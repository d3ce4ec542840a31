#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates data/compound_heads.txt and data/sandhi_heads.txt: the words that
end Bengali compounds.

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

Compounds of Sanskrit words join their vowels (sandhi): প্রথম + অংশ is
written প্রথমাংশ, সূর্য + উদয় সূর্যোদয়, নর + ইন্দ্র নরেন্দ্র. A head's first
vowel (অ আ, ই ঈ, উ ঊ) then becomes the sign া, ে or ো after the modifier's
last consonant, and a modifier that ends in া loses it. data/sandhi_heads.txt
holds the heads the list shows joined so, learned by the same counts, where
a joined word counts only when the part after the sign starts with a
consonant (or ং) and is neither a listed word nor an ending (রান্নাঘর is রান্না and
ঘর, not রান্ন and অঘর), and a head is no listed word with an ending
(আলাপের is আলাপ's).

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


# The sign a joined head starts with, and the vowels it stands for.
SANDHI_SIGNS = {"\u09be": "অআ", "\u09c7": "ইঈ", "\u09cb": "উঊ"}
AA = "\u09be"
ANUSVARA = "\u0982"  # অংশ: the sign after the vowel is the head's


def is_consonant(c):
    return "\u0995" <= c <= "\u09b9" or c in "\u09dc\u09dd\u09df"


def build_sandhi(words, endings):
    """The heads the list shows joined by sandhi, sorted."""
    compounds = collections.Counter()
    for word in words:
        for cut in range(MIN_PART - 1, len(word) - 2):
            vowels = SANDHI_SIGNS.get(word[cut])
            rest = word[cut + 1:]
            if (not vowels or not (is_consonant(rest[0]) or rest[0] == ANUSVARA) or rest in words
                    or rest in endings):
                continue
            modifier = word[:cut]
            joined = ((len(modifier) >= MIN_PART and is_consonant(modifier[-1])
                       and modifier in words) or modifier + AA in words)
            if not joined:
                continue
            for vowel in vowels:
                if vowel + rest in words:
                    compounds[vowel + rest] += 1

    def inflected(head):
        return any(head[:cut] in words and head[cut:] in endings for cut in range(2, len(head)))

    return sorted(h for h, n in compounds.items()
                  if MIN_COMPOUNDS <= n <= MAX_COMPOUNDS and len(h) >= MIN_PART
                  and h not in endings and not inflected(h))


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
    for name, heads in (("compound_heads.txt", build(words, endings)),
                        ("sandhi_heads.txt", build_sandhi(words, endings))):
        with open(os.path.join(args.data, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text(heads))
        print(name, "written")


if __name__ == "__main__":
    main()
