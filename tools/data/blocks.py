#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates the dictionary-search tables: data/blocks.json, data/optional_marks.json
and data/alphabet.json. No inputs: every row follows from the rules below, so the
test run regenerates the files and compares them byte for byte.

A block is a group of Roman letters the word search reads as one unit; its row
lists every Bengali spelling the group may stand for, in order of preference.

Rules, applied per key in the stored order of KEYS:
  1. Digits: the Bengali digit, the ASCII digit and the number word.
  2. Single letters: the letter's own spellings (LETTERS).
  3. Vowel groups (every letter a vowel, or a vowel group that ends in a semivowel
     such as "ey" and "az"): their own spellings (OWN), then every spelling of the
     first key of the group followed directly by every spelling of the rest
     (vowels never take a hasanta between them).
  4. Consonant groups (aspirates, doubled letters, clusters): the group's own letters
     (OWN: the aspirate or the conjunct), then every way of spelling its parts
     apart. For every split of the key into a leading key A and a trailing key B
     (left to right), each spelling of A is followed by each join and then each
     spelling of B, where the joins are nothing and a hasanta when both parts
     start with a consonant, and nothing otherwise. Rows of A and B are their full
     rows, so longer groups get every combination of their parts.
  5. A row keeps the first of equal spellings and drops spellings that can never
     be part of a word: two hasantas or a hasanta before a vowel sign.
  6. "o" may also stand for nothing (the inherent vowel after a consonant), so it
     alone carries "entireBlockOptional"; "O" (an "o" at the start of a word) has
     the same spellings but is not optional.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bengali import pre  # noqa: E402

HASANTA = "\u09cd"
ZWNJ = "\u200c"

KEYS = [
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "O", "a", "aa", "ai", "au", "az",
    "b", "bb", "bd", "bdh", "bh", "bhl", "bv", "c", "cc", "cch", "ch", "chchh", "chh",
    "ck", "cn", "cng", "d", "db", "dbh", "dd", "ddh", "dg", "dgh", "dh", "dhm", "dhn",
    "e", "ee", "ey", "f", "ff", "g", "gdh", "gg", "ggh", "gh", "ghn", "h", "hh", "hl",
    "hm", "hn", "i", "ia", "j", "jh", "jj", "jjh", "jng", "k", "kh", "kk", "kkh", "kkhm",
    "kkhn", "ks", "ksh", "kshm", "kshn", "kx", "kxm", "kxn", "l", "lb", "lbh", "ld",
    "ldh", "lg", "lgh", "lk", "lkh", "ll", "lp", "lph", "m", "mb", "mbh", "mm", "mp",
    "mph", "mt", "mth", "n", "nc", "nch", "nd", "ndh", "ng", "ngc", "ngch", "ngg",
    "nggh", "ngh", "ngj", "ngjh", "ngk", "ngkh", "ngkkh", "ngksh", "ngkx", "ngm", "ngx",
    "nj", "njh", "nk", "nkh", "nn", "nsh", "nt", "nth", "o", "oi", "oo", "ou", "p", "ph",
    "phl", "pp", "q", "qq", "r", "rh", "ri", "rri", "s", "sh", "shm", "shn", "shsh", "ss",
    "ssh", "t", "t``", "th", "thth", "tt", "tth", "u", "uu", "v", "vv", "w", "x", "xm",
    "xn", "y", "z", "zh", "zz", "zzh",
]

DIGITS = {
    "0": "শূন্য", "1": "এক", "2": "দুই", "3": "তিন", "4": "চার",
    "5": "পাঁচ", "6": "ছয়", "7": "সাত", "8": "আট", "9": "নয়",
}

O_ROW = ["অ", "ও", "ো", "অ্য", "য়", "য়ো"]

LETTERS = {
    "a": ["অ্য", "অ্যা", "এ্য", "এ্যা", "অ", "আ", "এ", "া", "ে", "্য", "্যা", "য়া", "য়ে",
          "য়্যা"],
    "b": ["ব"],
    "c": ["চ", "ছ"],
    "d": ["ড", "দ"],
    "e": ["এ", "ে", "অ্যা", "্যা", "এ্যা", "য়ে"],
    "f": ["ফ"],
    "g": ["গ", "জ্ঞ"],
    "h": ["ঃ", "হ", "হ্", "হ্" + ZWNJ],
    "i": ["ই", "ঈ", "ি", "ী", "য়ি", "য়ী"],
    "j": ["জ", "য", "ঝ"],
    "k": ["ক"],
    "l": ["ল"],
    "m": ["ম"],
    "n": ["ঁ", "ং", "ঙ", "ঞ", "ণ", "ন"],
    "o": O_ROW,
    "O": O_ROW,
    "p": ["প"],
    "q": ["ক"],
    "r": ["র", "ড়", "ঢ়", "হ্র"],
    "s": ["শ", "ষ", "স"],
    "t": ["ট", "ত", "ৎ"],
    "u": ["উ", "ঊ", "ু", "ূ", "য়ু", "য়ূ"],
    "v": ["ভ"],
    "w": ["ও", "ব", "্ব", "উ", "য়"],
    "x": ["ক্স", "এক্স", "ক্ষ"],
    "y": ["য়", "য", "্য", "ই", "ইয়"],
    "z": ["য", "জ", "্য"],
}

# Own letters of groups: the aspirate, the conjunct or the vowel the group names.
OWN = {
    "aa": ["আ", "া"], "ai": ["ঐ", "ৈ", "আই", "াই"], "au": ["ঔ", "ৌ", "আউ", "াউ"],
    "az": ["অ্যা", "্যা"],
    "bb": ["ব্ব"], "bd": ["ব্দ"], "bdh": ["ব্ধ"], "bh": ["ভ"], "bhl": ["ভ্ল"], "bv": ["ব্ভ"],
    "cc": ["চ্চ"], "cch": ["চ্ছ"], "ch": ["ছ", "চ"], "chchh": ["চ্ছ"], "chh": ["ছ", "চ্ছ"],
    "ck": ["ক", "ক্ক"], "cn": ["চ্ঞ"], "cng": ["চ্ঞ"],
    "db": ["দ্ব"], "dbh": ["দ্ভ"], "dd": ["দ্দ", "ড্ড"], "ddh": ["দ্ধ", "ড্ঢ"], "dg": ["দ্গ"],
    "dgh": ["দ্ঘ"], "dh": ["ধ", "ঢ"], "dhm": ["ধ্ম"], "dhn": ["ধ্ন"],
    "ee": ["ঈ", "ী", "ই", "ি", "য়ী", "য়ি"], "ey": ["এ", "ে", "এই", "েই", "এয়", "েয়"],
    "ff": ["ফ্ফ"], "gdh": ["গ্ধ"], "gg": ["জ্ঞ", "গ্গ"], "ggh": ["গ্ঘ"], "gh": ["ঘ"],
    "ghn": ["ঘ্ন"],
    "hh": ["হ্হ"], "hl": ["হ্ল"], "hm": ["হ্ম"], "hn": ["হ্ন", "হ্ণ"],
    "ia": ["ইয়া", "িয়া", "ীয়া", "ঈয়া"],
    "jh": ["ঝ"], "jj": ["জ্জ", "য্য"], "jjh": ["জ্ঝ"], "jng": ["জ্ঞ"],
    "kh": ["খ", "ক্ষ"], "kk": ["ক্ক"], "kkh": ["ক্ষ", "ক্খ"], "kkhm": ["ক্ষ্ম"],
    "kkhn": ["ক্ষ্ণ"], "ks": ["ক্স", "ক্ষ"], "ksh": ["ক্ষ"], "kshm": ["ক্ষ্ম"],
    "kshn": ["ক্ষ্ণ"], "kx": ["ক্ষ"], "kxm": ["ক্ষ্ম"], "kxn": ["ক্ষ্ণ"],
    "lb": ["ল্ব"], "lbh": ["ল্ভ"], "ld": ["ল্ড"], "ldh": ["ল্ধ"], "lg": ["ল্গ"],
    "lgh": ["ল্ঘ"], "lk": ["ল্ক"], "lkh": ["ল্খ"], "ll": ["ল্ল"], "lp": ["ল্প"],
    "lph": ["ল্ফ"],
    "mb": ["ম্ব"], "mbh": ["ম্ভ"], "mm": ["ম্ম"], "mp": ["ম্প"], "mph": ["ম্ফ"],
    "mt": ["ম্ত"], "mth": ["ম্থ"],
    "nc": ["ঞ্চ"], "nch": ["ঞ্ছ"], "nd": ["ন্দ", "ন্ড", "ণ্ড"], "ndh": ["ন্ধ", "ণ্ঢ"],
    "ng": ["ং", "ঙ", "ঙ্গ"], "ngc": ["ঞ্চ", "ঙ্চ"], "ngch": ["ঞ্ছ", "ঙ্ছ"], "ngg": ["ঙ্গ"],
    "nggh": ["ঙ্ঘ"], "ngh": ["ঙ্ঘ"], "ngj": ["ঞ্জ"], "ngjh": ["ঞ্ঝ"], "ngk": ["ঙ্ক"],
    "ngkh": ["ঙ্খ"], "ngkkh": ["ঙ্ক্ষ"], "ngksh": ["ঙ্ক্ষ"], "ngkx": ["ঙ্ক্ষ"],
    "ngm": ["ঙ্ম"], "ngx": ["ঙ্ক্ষ"],
    "nj": ["ঞ্জ"], "njh": ["ঞ্ঝ"], "nk": ["ঙ্ক"], "nkh": ["ঙ্খ"], "nn": ["ন্ন", "ণ্ণ", "ণ্ন"],
    "nsh": ["ন্শ"], "nt": ["ন্ত", "ন্ট", "ণ্ট"], "nth": ["ন্থ", "ন্ঠ", "ণ্ঠ"],
    "oi": ["ঐ", "ৈ"], "oo": ["উ", "ু", "ঊ", "ূ", "য়ু", "য়ূ"], "ou": ["ঔ", "ৌ"],
    "ph": ["ফ"], "phl": ["ফ্ল"], "pp": ["প্প"], "qq": ["ক্ক"],
    "rh": ["ঢ়", "ড়"], "ri": ["ঋ", "ৃ", "রি", "রী", "্রি", "্রী"], "rri": ["ঋ", "ৃ"],
    "sh": ["শ", "ষ", "স"], "shm": ["শ্ম", "ষ্ম"], "shn": ["শ্ন", "ষ্ণ"], "shsh": ["শ্শ", "ষ্ষ"],
    "ss": ["স্স", "শ্শ", "ষ্ষ"], "ssh": ["স্শ", "শ্ষ"],
    "t``": ["ৎ"], "th": ["থ", "ঠ"], "thth": ["ত্থ", "ট্ঠ"], "tt": ["ত্ত", "ট্ট"],
    "tth": ["ত্থ", "ট্ঠ"],
    "uu": ["ঊ", "ূ", "উ", "ু", "য়ূ", "য়ু"],
    "vv": ["ভ্ভ"], "xm": ["ক্ষ্ম"], "xn": ["ক্ষ্ণ"],
    "zh": ["ঝ"], "zz": ["য্য", "জ্জ"], "zzh": ["জ্ঝ"],
}

VOWEL_LETTERS = set("aeiouO")
CONSONANTS = set(chr(c) for c in range(0x0995, 0x09BA) if c not in (0x09A9, 0x09B1, 0x09B3,
                                                                  0x09B4, 0x09B5)) \
    | set("\u09dc\u09dd\u09df")
VOWEL_SIGNS = set("\u09be\u09bf\u09c0\u09c1\u09c2\u09c3\u09c7\u09c8\u09cb\u09cc")


def is_vowel_group(key):
    return key[0] in VOWEL_LETTERS


def starts_consonant(key):
    return key[0] not in VOWEL_LETTERS and not key[0].isdigit()


def possible(spelling):
    """False for spellings that no word can contain: a hasanta that follows no
    consonant (অ্য and এ্য excepted) or precedes a vowel sign."""
    for a, b in zip(spelling, spelling[1:]):
        if b == HASANTA and a not in CONSONANTS and a not in "\u0985\u098f":
            return False
        if a == HASANTA and b in VOWEL_SIGNS:
            return False
    return True


def build_rows():
    keys = set(KEYS)
    rows = {}

    def row(key):
        if key in rows:
            return rows[key]
        if key in DIGITS:
            spellings = [chr(0x09E6 + int(key)), key, DIGITS[key]]
        elif key in LETTERS:
            spellings = list(LETTERS[key])
        else:
            spellings = list(OWN.get(key, []))
            for cut in range(1, len(key)):
                head, tail = key[:cut], key[cut:]
                if head not in keys or tail not in keys:
                    continue
                joins = ["", HASANTA] if (starts_consonant(head) and starts_consonant(tail)
                                          and not is_vowel_group(key)) else [""]
                spellings += [a + j + b for a in row(head) for j in joins for b in row(tail)]
        unique = []
        seen = set()
        for s in map(pre, spellings):
            if s not in seen and possible(s):
                seen.add(s)
                unique.append(s)
        rows[key] = unique
        return unique

    return {key: row(key) for key in KEYS}


def blocks_json():
    out = {}
    for key, spellings in build_rows().items():
        block = {"transliterate": spellings, "count": len(spellings)}
        if key == "o":
            block["entireBlockOptional"] = True
        out[key] = block
    return json.dumps(out, ensure_ascii=False, indent=2) + "\n"


def optional_marks():
    marks = ["\u0981", "\u0983", HASANTA, HASANTA + "\u0981", HASANTA + "\u0983"]
    for letter in ("\u09ac", "\u09ae", "\u09af"):
        base = HASANTA + letter
        marks += [base, base + "\u0981", base + "\u0983", base + HASANTA,
                  base + HASANTA + "\u0981", base + HASANTA + "\u0983"]
    return marks


def alphabet():
    vowels = [0x0985, 0x0986, 0x0987, 0x0988, 0x0989, 0x098A, 0x098B, 0x098F, 0x0990,
              0x0993, 0x0994]
    kars = [0x09BE, 0x09BF, 0x09C0, 0x09C1, 0x09C2, 0x09C3, 0x09C7, 0x09C8, 0x09CB, 0x09CC]
    consonants = (list(range(0x0995, 0x09A9)) + list(range(0x09AA, 0x09B1)) + [0x09B2]
                  + list(range(0x09B6, 0x09BA)))
    tail = [0x09CE, 0x09DC, 0x09DD, 0x09DF, 0x0982, 0x0983, 0x0981, 0x09CD]
    return [chr(c) for c in vowels + kars + consonants + tail]


def outputs():
    """File name under data/ -> exact text."""
    return {
        "blocks.json": blocks_json(),
        "optional_marks.json": json.dumps(optional_marks(), ensure_ascii=False) + "\n",
        "alphabet.json": json.dumps(alphabet(), ensure_ascii=False) + "\n",
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="data")
    args = ap.parse_args()
    for name, text in outputs().items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    rows = build_rows()
    total = sum(len(r) for r in rows.values())
    largest = sorted(rows.items(), key=lambda kv: -len(kv[1]))[:6]
    print(f"blocks: {len(rows)} keys, {total} spellings; largest "
          + ", ".join(f"{k} {len(v)}" for k, v in largest))


if __name__ == "__main__":
    main()
