#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates the suffix table data/suffix.json: Roman suffix -> Bengali text.

The table comes from a small grammar of the endings a Bengali noun (or adjective)
takes, each written in the phonetic scheme and turned into Bengali by our own
parser (`kolmira convert`), then curated against the word list.

Grammar. A suffix is, in this order, an optional STEM (plural marker, classifier
or word-forming suffix), an optional CASE ending, an optional POSTPOSITION and an
optional PARTICLE; at least one part. A case ending must fit what it follows:
after a stem that ends in a vowel only the vowel-final forms (r, ke, te, y...),
after one that ends in a consonant only the consonant-final forms (er, e, ete...).
A bare suffix (no stem) may take either, since the typed root decides.
Keys are the parts' Roman keys joined; values are the parts' Bengali joined.

Morphemes: (key, spelling, context). The spelling is what the parser converts;
context "C" means the ending follows a consonant (it starts with a vowel sign:
the parser is given "k" + spelling and the leading ক is dropped), "V" that it
follows a vowel (given "a" + spelling, the leading আ dropped).

Curation against data/words.txt: support(x) = the number of words of the list
that end in the Bengali text x after at least two other letters. A part alone is
kept when support >= 1; a combination when each adjacent pair of its parts is
attested (support of the two parts' joined Bengali >= 1), so a long chain is
kept only when each of its joints occurs in real words. The emphatic particles
ই and ও may close any kept form, so their joint is not asked for. The report lists every
entry with the support of its whole Bengali text. The forms in ALWAYS (the
grammar's anchor forms) are kept regardless.

Keys are typed as people type them: a stem whose Roman key ends in the
inherent "o" drops it before a vowel sign ("somuho" + "er" -> "somuher").
Usage: suffix.py --kolmira PATH [--out data] [--report FILE]
"""

import argparse
import itertools
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from bengali import pre  # noqa: E402
from romanize import convert  # noqa: E402

MIN_SUPPORT = 1

STEMS = [  # plural markers, classifiers, word-forming suffixes
    ("gulo", "gulO", ""), ("guli", "guli", ""), ("gon", "goN", ""),
    ("somuho", "somUh", ""), ("brindo", "brrind", ""), ("mala", "mala", ""),
    ("dol", "dol", ""), ("kul", "kul", ""), ("borgo", "borrg", ""), ("rashi", "rashi", ""),
    ("ta", "Ta", ""), ("ti", "Ti", ""), ("tuku", "Tuku", ""), ("khana", "khana", ""),
    ("khani", "khani", ""), ("jon", "jon", ""), ("gachi", "gachi", ""),
    ("gacha", "gacha", ""),
    ("shombondhiyo", "sombondhIy", ""), ("songkranto", "songkranto", ""),
    ("bishoyok", "biShoyok", ""), ("bhittik", "bhittik", ""), ("mulok", "mUlok", ""),
    ("purno", "purrN", ""), ("hin", "hIn", ""), ("kari", "karI", ""),
    ("bhabe", "bhabe", ""), ("gato", "gt", ""), ("moy", "moy", ""), ("shil", "shIl", ""),
    ("jukto", "zukt", ""), ("mukhi", "mukhI", ""), ("priyo", "priy", ""),
    ("gami", "gamI", ""), ("baji", "baji", ""), ("khor", "khOr", ""), ("bad", "bad", ""),
    ("badi", "badI", ""), ("matro", "matr", ""), ("basi", "basI", ""), ("dar", "dar", ""),
    ("ban", "ban", ""), ("shali", "shalI", ""), ("jibi", "jIbI", ""),
    ("dayok", "dayok", ""), ("joggo", "zOgZ", ""), ("kor", "kor", ""),
    ("birodhi", "birOdhI", ""), ("ponthi", "ponthI", ""), ("premi", "premI", ""),
    ("kendrik", "kendrik", ""), ("shommoto", "sommot", ""), ("prapto", "prapt", ""),
    ("bhukto", "bhukt", ""), ("krito", "krrit", ""), ("jonok", "jonok", ""),
    ("bhogi", "bhOgI", ""), ("tomo", "tom", ""), ("toro", "tor", ""), ("jat", "jat", ""),
    ("shuchok", "sUcok", ""), ("bahi", "bahI", ""), ("dhari", "dharI", ""),
    ("karok", "karok", ""), ("bid", "bid", ""), ("shastro", "shastr", ""),
    ("nirbhor", "nirrbhor", ""),
]
CASES_AFTER_VOWEL = [
    ("r", "r", ""), ("ke", "ke", ""), ("te", "te", ""), ("y", "y", "V"), ("ye", "ye", "V"),
    ("ra", "ra", ""), ("der", "der", ""), ("re", "re", ""), ("yer", "yer", "V"),
]
CASES_AFTER_CONSONANT = [
    ("e", "e", "C"), ("er", "er", "C"), ("era", "era", "C"), ("ere", "ere", "C"),
    ("ete", "ete", "C"), ("ke", "ke", ""), ("te", "te", ""), ("der", "der", ""),
    ("ra", "ra", ""),
]
# Postpositions with the case they follow: "gen" the genitive (r, er, yer), "obj"
# the objective (ke), "bare" no case ending at all.
POSTPOSITIONS = [
    ("dwara", "dwara", "", frozenset({"bare", "gen"})), ("diye", "diye", "", frozenset({"bare", "obj"})),
    ("theke", "theke", "", frozenset({"bare"})), ("hote", "hote", "", frozenset({"bare"})),
    ("cheye", "cheye", "", frozenset({"gen"})), ("kache", "kache", "", frozenset({"gen"})),
    ("jonno", "jonZ", "", frozenset({"gen"})), ("moddhe", "modhye", "", frozenset({"gen"})),
    ("soho", "soh", "", frozenset({"bare"})), ("sathe", "sathe", "", frozenset({"gen"})),
    ("proti", "proti", "", frozenset({"gen"})), ("moto", "motO", "", frozenset({"gen"})),
    ("porjonto", "porrjont", "", frozenset({"bare"})), ("dike", "dike", "", frozenset({"gen"})),
    ("shonge", "soNgge", "", frozenset({"gen"})), ("niye", "niye", "", frozenset({"bare", "obj"})),
    ("kortrik", "kortrrik", "", frozenset({"bare"})), ("chara", "chaRa", "", frozenset({"bare", "obj", "gen"})),
]
PARTICLES = [("i", "i", ""), ("o", "O", "")]

# Anchor forms kept whatever their support.
ALWAYS = {"e", "i", "o", "r", "y", "ei", "eo", "er", "ke", "ra", "te", "ti", "der", "era",
          "gon", "gulo", "guli", "gulote", "dwara", "khanayo", "somuhote", "tukudwarao",
          "shombondhiyoo", "erai", "erao", "ere", "erei", "ereo", "eri", "ero", "ete",
          "etei", "eteo"}


def bengali_of(morphemes, kolmira):
    """Bengali text of every morpheme, by the parser."""
    lines = []
    for _, spelling, context, *_ in morphemes:
        lines.append({"C": "k", "V": "a"}.get(context, "") + spelling)
    out = convert(kolmira, lines)
    values = {}
    for morpheme, text in zip(morphemes, out):
        text = pre(text)
        values[morpheme] = text[1:] if morpheme[2] else text
    return values


VOWEL_SIGNS = "\u09be\u09bf\u09c0\u09c1\u09c2\u09c3\u09c7\u09c8\u09cb\u09cc"


def ends_in_vowel(text):
    return text[-1] in "\u09be\u09bf\u09c0\u09c1\u09c2\u09c3\u09c7\u09c8\u09cb\u09ccআইঈউঊএঐওঔ"


def case_kind(case):
    if case is None:
        return "bare"
    return {"r": "gen", "er": "gen", "yer": "gen", "ke": "obj"}.get(case[0], "other")


def join_keys(parts, value):
    """Keys joined as typed: the inherent "o" of a consonant-final stem is not typed
    before an ending that starts with a vowel sign ("somuho" + "er" -> "somuher");
    before an independent vowel (ই, ও) it stays, as it does in typing."""
    key = ""
    for part in parts:
        if (key.endswith("o") and value[part][0] in VOWEL_SIGNS
                and not ends_in_vowel(value[prev])):
            key = key[:-1]
        key += part[0]
        prev = part
    return key


def candidates(value):
    """Every (key, Bengali, parts) the grammar allows."""
    out = []
    stems = [None] + STEMS
    for stem in stems:
        if stem is None:
            cases = [None] + CASES_AFTER_VOWEL + [c for c in CASES_AFTER_CONSONANT
                                                 if c not in CASES_AFTER_VOWEL]
        elif ends_in_vowel(value[stem]):
            # the locative য় follows আ and ও sounds only (টায়, গুলোয়; টিতে)
            y_ok = value[stem][-1] in "\u09be\u09cb"
            cases = [None] + [c for c in CASES_AFTER_VOWEL if y_ok or not c[0].startswith("y")]
        else:
            cases = [None] + CASES_AFTER_CONSONANT
        for case, post, particle in itertools.product(cases, [None] + POSTPOSITIONS,
                                                      [None] + PARTICLES):
            parts = [p for p in (stem, case, post, particle) if p]
            if not parts:
                continue
            if post and case_kind(case) not in post[3]:
                continue
            out.append((join_keys(parts, value), [value[p] for p in parts]))
    return out


def support_counts(words):
    """Bengali ending -> number of words that end in it after two letters or more."""
    counts = {}
    for w in words:
        for cut in range(2, len(w)):
            ending = w[cut:]
            counts[ending] = counts.get(ending, 0) + 1
    return counts


def build(kolmira, words):
    value = bengali_of(STEMS + CASES_AFTER_VOWEL + CASES_AFTER_CONSONANT + POSTPOSITIONS
                       + PARTICLES, kolmira)
    counts = support_counts(words)
    particles = {value[p] for p in PARTICLES}
    table, report = {}, []
    for key, texts in candidates(value):
        if key in table:
            continue
        if len(texts) > 1 and texts[-1] in particles:
            texts_checked = texts[:-1]  # ই and ও may close any form
        else:
            texts_checked = texts
        joints = (texts_checked if len(texts_checked) == 1 else
                  [a + b for a, b in zip(texts_checked, texts_checked[1:])])
        if all(counts.get(j, 0) >= MIN_SUPPORT for j in joints) or key in ALWAYS:
            text = "".join(texts)
            table[key] = text
            report.append((key, text, counts.get(text, 0)))
    return dict(sorted(table.items())), report


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kolmira", required=True)
    ap.add_argument("--out", default="data")
    ap.add_argument("--report", help="write key, value and support per entry here")
    args = ap.parse_args()
    with open(os.path.join(args.out, "words.txt"), encoding="utf-8") as f:
        words = set(f.read().split())
    table, report = build(args.kolmira, words)
    with open(os.path.join(args.out, "suffix.json"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write(json.dumps(table, ensure_ascii=False, separators=(",", ":")) + "\n")
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.writelines(f"{k}\t{v}\t{s}\n" for k, v, s in report)
    print(f"suffix: {len(table)} entries", file=sys.stderr)


if __name__ == "__main__":
    main()
