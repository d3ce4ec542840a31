#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/english_spellings.txt: the spellings Bengali text may give the
English words it borrows, for the spell checker to accept (one word a line,
sorted by code point, LF).

Technical and everyday writing borrows English words freely and spells
them as they sound (কার্সার, প্যাডিং, অ্যালাইনমেন্ট), with more than one usual
spelling for many sounds, so no list of attested words holds them all. These
are the spellings english.py's rules make at a cost of at most MAX_COST (the
usual spelling of every sound, or one second-usual one) for every lower-case
word of Debian's wamerican list of at least MIN_LETTERS letters that the CMU
dictionary pronounces, less the plural and past forms of another word of
the list (-s, -es, -ed, and -d after e: Bengali gives a borrowed noun its
own plural, ফাইলগুলো, and seldom borrows a past form), but not the names of
fields in -ics (ফিজিক্স, ইলেকট্রনিক্স). They are not evidence of use, so:
  - a spelling the spell list (dictionary.json, english.tsv) holds is not
    repeated;
  - a spelling one common slip (words.slip_sources: a confused letter, a
    hasanta, ya-phala or chandrabindu, a vowel sign inside the word) away
    from a listed word is left out, as is one with ন where the rule of
    words.natva_sources writes a listed ণ spelling: such a string is more
    likely a slip of the Bengali word than an English one;
  - the checker accepts them as words and with endings, never offers them
    as guesses, and learns no compound heads from them.
Usage: english_spellings.py [--data DIR] [--cmu cmudict-0.4.out] [--english american-english]
"""

import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import english  # noqa: E402
import words as word_list  # noqa: E402

MAX_COST = 1
MIN_LETTERS = 4
CMU = "/usr/share/festival/dicts/cmu/cmudict-0.4.out"
AMERICAN_ENGLISH = "/usr/share/dict/american-english"


def listed_words(data):
    with open(os.path.join(data, "dictionary.json"), encoding="utf-8") as f:
        listed = {w for member in json.load(f).values() for w in member}
    with open(os.path.join(data, "english.tsv"), encoding="utf-8") as f:
        listed |= {line.rstrip("\n").split("\t")[1] for line in f if "\t" in line}
    return listed


def inflected(word, english_words):
    """Whether the word is a plural, possessive or past form of another."""
    if word.endswith("ics"):
        return False
    return (any(word.endswith(end) and word[:-len(end)] in english_words
                for end in ("s", "es", "ed"))
            or (word.endswith("ed") and word[:-1] in english_words))


def build(cmu, english_words, listed):
    """The spellings to accept, sorted."""
    english_words = set(english_words)
    spellings = set()
    for word in english_words:
        if (len(word) < MIN_LETTERS or not (word.isalpha() and word.islower()) or word not in cmu
                or inflected(word, english_words)):
            continue
        spellings.update(text for cost, text in english.spellings(cmu[word], word)
                         if cost <= MAX_COST)
    return sorted(s for s in spellings - listed
                  if not any(near in listed for near, _ in word_list.slip_sources(s))
                  and not any(near in listed for near in word_list.natva_sources(s)))


def text(spellings):
    return "".join(s + "\n" for s in spellings)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=os.path.join(HERE, "..", "..", "data"))
    ap.add_argument("--cmu", default=CMU, help="Festival's cmudict-0.4.out (Debian festlex-cmu)")
    ap.add_argument("--english", default=AMERICAN_ENGLISH, help="Debian wamerican's word list")
    args = ap.parse_args()
    with open(args.english, encoding="utf-8") as f:
        english_words = [line.strip() for line in f]
    spellings = build(english.read_cmu(args.cmu), english_words, listed_words(args.data))
    with open(os.path.join(args.data, "english_spellings.txt"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write(text(spellings))
    print(f"english_spellings.txt: {len(spellings)} spellings", file=sys.stderr)


if __name__ == "__main__":
    main()
