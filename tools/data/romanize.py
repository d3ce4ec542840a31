#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reverse transliterator: Bengali words -> Roman phonetic spellings that our own
parser turns back into exactly the same words.

Usage: romanize.py --kolmira PATH_TO_KOLMIRA_BINARY < words > spellings
Reads one Bengali word per line and prints, per line, a Roman spelling or an empty
line when none of its candidates converts back exactly.

How: the word is cut into units (a consonant cluster with its vowel, an
independent vowel, a sign); each unit has Roman options in order of preference
(how people usually type it first). Candidate spellings are produced in order of
their total preference cost (at most LIMIT per word), all candidates of all words
are converted in one `kolmira convert` call, and the first candidate whose
conversion equals the word wins. Nothing is guessed: every answer is verified.
"""

import argparse
import heapq
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bengali import pre  # noqa: E402

LIMIT = 64
VIRAMA = "\u09cd"
ZWNJ = "\u200c"
ZWJ = "\u200d"

CONSONANT = {
    "ক": ["k"], "খ": ["kh"], "গ": ["g"], "ঘ": ["gh"], "ঙ": ["Ng"], "চ": ["c"], "ছ": ["ch"],
    "জ": ["j"], "ঝ": ["jh"], "ঞ": ["NG"], "ট": ["T"], "ঠ": ["Th"], "ড": ["D"], "ঢ": ["Dh"],
    "ণ": ["N"], "ত": ["t"], "থ": ["th"], "দ": ["d"], "ধ": ["dh"], "ন": ["n"], "প": ["p"],
    "ফ": ["f", "ph"], "ব": ["b"], "ভ": ["bh", "v"], "ম": ["m"], "য": ["z"], "র": ["r"],
    "ল": ["l"], "শ": ["sh", "S"], "ষ": ["Sh"], "স": ["s"], "হ": ["h"],
    "\u09dc": ["R"], "\u09dd": ["Rh"], "\u09df": ["y", "Y"],
}
# A consonant after a hasanta inside a cluster may have its own spelling.
JOINED = {"য": ["y", "Z", "z"], "ব": ["w", "b"], "র": ["r"]}
# Whole clusters that the scheme spells differently from their parts.
CLUSTER = {"ক্ষ": ["kkh", "kSh", "kx"], "জ্ঞ": ["gg", "jNG"], "ঙ্ক্ষ": ["Ngkkh", "NgkSh"]}

VOWEL_SIGN = {
    "\u09be": ["a"], "\u09bf": ["i"], "\u09c0": ["I", "ee"], "\u09c1": ["u", "oo"],
    "\u09c2": ["U"], "\u09c3": ["rri"], "\u09c7": ["e"], "\u09c8": ["OI"],
    "\u09cb": ["O"], "\u09cc": ["OU"],
}
INDEPENDENT = {
    "অ": ["o"], "আ": ["a"], "ই": ["i"], "ঈ": ["I", "ee"], "উ": ["u", "oo"], "ঊ": ["U"],
    "ঋ": ["rri"], "এ": ["e"], "ঐ": ["OI"], "ও": ["O"], "ঔ": ["OU"],
}
SIGN = {"\u0982": ["ng", "ng`"], "\u0981": ["^"], "\u0983": [":"], "\u09ce": ["t``"]}


def _cluster_options(letters):
    """Roman options of a consonant cluster given as its letters."""
    text = VIRAMA.join(letters)
    options = list(CLUSTER.get(text, []))
    if letters[0] == "র" and len(letters) > 1:  # reph
        options += ["rr" + o for o in _cluster_options(letters[1:])]
    combos = [""]
    for i, letter in enumerate(letters):
        own = CONSONANT[letter] if i == 0 else JOINED.get(letter, []) + CONSONANT[letter]
        combos = [c + o for c in combos for o in own]
    return options + combos


def units(word, bare=False):
    """The word as a list of option lists; None when a character has no spelling.
    With `bare`, the inherent vowel between consonants is first tried unwritten
    (feisbuk rather than feisobuk); the "o" comes next."""
    inherent = ["", "o", "`"] if bare else ["o", "`"]
    out = []
    i, n = 0, len(word)
    while i < n:
        c = word[i]
        if c in CONSONANT:
            letters = [c]
            i += 1
            while i + 1 < n and word[i] == VIRAMA and word[i + 1] in CONSONANT:
                letters.append(word[i + 1])
                i += 2
            out.append(_cluster_options(letters))
            nxt = word[i] if i < n else ""
            if nxt in VOWEL_SIGN:
                out.append(VOWEL_SIGN[nxt])
                i += 1
            elif nxt == VIRAMA and i + 1 < n and word[i + 1] == ZWNJ:
                out.append([",,"])
                i += 2
            elif nxt == ZWJ and word[i + 1:i + 3] == VIRAMA + "য":
                out.append(["Z", "y"])
                i += 3
            elif nxt == VIRAMA:
                return None  # a bare hasanta has no spelling of its own
            elif nxt in CONSONANT:
                out.append(inherent)
            elif nxt in INDEPENDENT:
                out.append(["o", "`", ""])
            elif nxt == "":
                out.append(["", "o"])
            else:
                out.append(["", "o"])
        elif c in INDEPENDENT:
            out.append(INDEPENDENT[c] + ["`" + o for o in INDEPENDENT[c]])
            i += 1
            if word[i:i + 2] == VIRAMA + "য":  # অ্য, এ্য
                out.append(["Z"])
                i += 2
                if i < n and word[i] in VOWEL_SIGN:
                    out.append(VOWEL_SIGN[word[i]])
                    i += 1
        elif c in SIGN:
            out.append(SIGN[c])
            i += 1
        else:
            return None
    return out


def candidates(word, limit=LIMIT, bare=False):
    """Roman spellings of `word` in order of preference, at most `limit`."""
    parts = units(word, bare)
    if not parts:
        return []
    start = (0, (0,) * len(parts))
    heap, seen, out = [start], {start[1]}, []
    while heap and len(out) < limit:
        cost, idx = heapq.heappop(heap)
        out.append("".join(p[k] for p, k in zip(parts, idx)))
        for j in range(len(parts)):
            if idx[j] + 1 < len(parts[j]):
                nxt = idx[:j] + (idx[j] + 1,) + idx[j + 1:]
                if nxt not in seen:
                    seen.add(nxt)
                    heapq.heappush(heap, (cost + 1, nxt))
    return list(dict.fromkeys(out))


def convert(kolmira, lines):
    """Converts Roman lines with one `kolmira convert` call, each exactly as the
    parser converts the whole line. `kolmira convert` converts leading punctuation
    on its own, as typing does; a leading backtick (which writes nothing and reads
    as a word boundary, like the start of the text) keeps the line whole."""
    if not lines:
        return []
    text = "".join("`" + line + "\n" for line in lines)
    out = subprocess.run([kolmira, "convert", "--no-casual"], input=text.encode("utf-8"),
                         capture_output=True, check=True).stdout.decode("utf-8")
    result = out.split("\n")
    if len(result) < len(lines):
        raise RuntimeError("kolmira convert returned fewer lines than it was given")
    return result[:len(lines)]


def romanize(words, kolmira, limit=LIMIT, bare=False):
    """For each word, the first candidate that converts back exactly, or None."""
    words = [pre(w) for w in words]
    cands = [candidates(w, limit, bare) for w in words]
    flat = [c for cs in cands for c in cs]
    converted = iter(convert(kolmira, flat))
    answers = []
    for word, cs in zip(words, cands):
        found = None
        for c in cs:
            if pre(next(converted)) == word and found is None:
                found = c
        answers.append(found)
    return answers


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kolmira", required=True, help="path to the kolmira program")
    ap.add_argument("--bare", action="store_true",
                    help="leave the inherent vowel unwritten where the parser allows")
    args = ap.parse_args()
    words = [line.strip() for line in sys.stdin]
    for answer in romanize(words, args.kolmira, bare=args.bare):
        print(answer or "")


if __name__ == "__main__":
    main()
