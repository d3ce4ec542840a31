#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the clean Bengali word list (data/words.txt) from Debian packages;
spell_words.py makes the spell checker's list (data/dictionary.json) from it.

Sources, in union order:
  1. aspell-bn     bn.cwl.gz (GPL-2+), expanded with prezip-bin; its encoding is
                   repaired: a virama followed by a nukta means ৎ after ত and a
                   virama + ZWNJ elsewhere.
  2. tesseract-ocr-ben  the word dictionary inside ben.traineddata (Apache-2.0),
                   pulled out with combine_tessdata and dawg2wordlist; split on '-'.
  3. unicode-cldr-core  bn.xml of main, annotations, annotationsDerived and
                   subdivisions (Unicode licence): Bengali runs in element texts.
  4. iso-codes     bn, bn_BD and bn_IN catalogues of the ISO lists (LGPL-2.1+).
Every token is normalised and cleaned by bengali.clean. The counts of each step
go to standard error and, with --stats, to a JSON file for data/README.md.

Slips: the tesseract dictionary was gathered from scanned text and carries the
reader's misreadings and the writers' typing slips (তমাকে, জাব, বল্ল, আমর). A word
is left out as a slip when every rule below holds:
  - only the tesseract source has it (aspell, CLDR and iso-codes do not);
  - one common slip turns it into another word of the list, the "near word":
    a confused letter (ি/ী, ু/ূ, শ/ষ/স, ন/ণ, জ/য, র/ড়, ড/ড় …), a missing or extra
    hasanta or ya-phala, a missing chandrabindu, or a vowel sign left out or put in inside
    the word (not at its end, where real endings differ);
  - the near word is used at least SLIP_MIN_NEAR times in data/frequency.tsv and
    at least SLIP_RATIO times as often as the word itself.
In any source, a word with ন for ণ where Sanskrit spelling writes ণ is a slip
when the ণ spelling is listed and used more (find_natva_slips).
The left-out words, each with its near word, go to --slips when asked.

hunspell-bn (GPL-2 only) is never shipped from: with --check-hunspell DIC the
repaired aspell list is compared with it word for word and the result reported.
"""

import argparse
import collections
import gettext
import glob
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bengali  # noqa: E402

ASPELL_CWL = "/usr/share/aspell/bn.cwl.gz"
TESSDATA = "/usr/share/tesseract-ocr/5/tessdata/ben.traineddata"
CLDR = "/usr/share/unicode/cldr/common"
CLDR_FILES = ["main/bn.xml", "annotations/bn.xml", "annotationsDerived/bn.xml",
              "subdivisions/bn.xml"]
LOCALE = "/usr/share/locale"
ISO_DOMAINS = ["iso_3166-1", "iso_3166-2", "iso_3166-3", "iso_4217", "iso_639-2",
               "iso_639-3", "iso_639-5", "iso_15924"]
ISO_LOCALES = ["bn", "bn_BD", "bn_IN"]


def repair_aspell(word):
    """aspell-bn marks an explicit hasanta with a nukta after the virama."""
    word = word.replace("ত\u09cd\u09bc", "ৎ")
    return word.replace("\u09cd\u09bc", "\u09cd\u200c")


def aspell_words():
    raw = subprocess.run(f"zcat {ASPELL_CWL} | prezip-bin -d", shell=True, check=True,
                         capture_output=True).stdout.decode("utf-8")
    return [repair_aspell(line.strip()) for line in raw.splitlines() if line.strip()]


def tesseract_words():
    with tempfile.TemporaryDirectory() as tmp:
        prefix = os.path.join(tmp, "ben.")
        subprocess.run(["combine_tessdata", "-u", TESSDATA, prefix], check=True,
                       capture_output=True)
        out = os.path.join(tmp, "words.txt")
        subprocess.run(["dawg2wordlist", prefix + "lstm-unicharset",
                        prefix + "lstm-word-dawg", out], check=True, capture_output=True)
        with open(out, encoding="utf-8") as f:
            lines = [line.strip() for line in f if line.strip()]
    return [piece for line in lines for piece in line.split("-") if piece]


def cldr_texts():
    for name in CLDR_FILES:
        for element in ET.parse(os.path.join(CLDR, name)).iter():
            if element.text:
                yield element.text


def iso_texts():
    for loc in ISO_LOCALES:
        for domain in ISO_DOMAINS:
            path = os.path.join(LOCALE, loc, "LC_MESSAGES", domain + ".mo")
            if os.path.exists(path):
                with open(path, "rb") as f:
                    catalog = gettext.GNUTranslations(f)._catalog
                yield from (v for k, v in catalog.items() if k)


SLIP_RATIO = 50
SLIP_MIN_NEAR = 20
# A vowel sign more or less also tells names apart (রনি, রিনি), so that slip
# needs a near word in everyday use.
SLIP_MIN_NEAR_VOWEL = 100
# Slips other sources carry, read by hand: aspell-bn lists জাব, and CLDR's
# "কোট-ডি‘আমর" (Côte-d'Armor) splits into a token আমর.
SLIPS_BY_HAND = {"জাব": "যাব", "আমর": "আমার",
                 # read by hand among the words people misspell most (aspell-bn lists them)
                 "পুর্ব": "পূর্ব", "দ্বিগুন": "দ্বিগুণ", "বক্তিগত": "ব্যক্তিগত", "পূর্ন": "পূর্ণ",
                 "মূদ্রা": "মুদ্রা", "যায়গা": "জায়গা", "পরিক্ষা": "পরীক্ষা",
                 "পরিক্ষায়": "পরীক্ষায়", "পরিক্ষার": "পরীক্ষার"}


def read_frequency(path):
    counts = {}
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            for line in f:
                word, _, count = line.rstrip("\n").partition("\t")
                counts[word] = int(count)
    return counts


# Letters people (and OCR) put for one another.
CONFUSED = ["িী", "ুূ", "শষস", "নণ", "জয", "র\u09dc\u09dd", "ড\u09dc", "ঢ\u09dd", "ইঈ", "উঊ",
            "ংঙ", "তৎ"]
VOWEL_SIGNS = "ািীুূৃেৈোৌ"
DROPPED = ["\u09cd", "\u09cd\u09af"]  # hasanta, ya-phala
# A chandrabindu is left out far more often than put in; one that is there often
# marks a real word (গাঁয়ের, তাঁকেই), so only its absence counts as a slip.
LEFT_OUT = ["ঁ"]


def slip_sources(word):
    """(word it could be a slip of, least count that word needs): a confused
    letter, a missing or extra hasanta or ya-phala, a missing chandrabindu, or a vowel sign
    left out or put in inside the word (not at its end, where endings differ)."""
    for i, c in enumerate(word):
        for group in CONFUSED:
            if c in group:
                for other in group.replace(c, ""):
                    yield word[:i] + other + word[i + 1:], SLIP_MIN_NEAR
    for piece in DROPPED:
        for i in range(1, len(word) + 1):
            yield word[:i] + piece + word[i:], SLIP_MIN_NEAR
            if word.startswith(piece, i):
                yield word[:i] + word[i + len(piece):], SLIP_MIN_NEAR
    for piece in LEFT_OUT:
        for i in range(1, len(word) + 1):
            yield word[:i] + piece + word[i:], SLIP_MIN_NEAR
    for i in range(1, len(word)):
        if word[i] in VOWEL_SIGNS and i < len(word) - 1:
            # An extra া mostly makes another real word (করালো, কারার).
            if word[i] != "া":
                yield word[:i] + word[i + 1:], SLIP_MIN_NEAR_VOWEL
        elif word[i] not in VOWEL_SIGNS:
            for sign in VOWEL_SIGNS:
                yield word[:i] + sign + word[i:], SLIP_MIN_NEAR_VOWEL


# ন for ণ, in any source. Sanskrit words write ণ for the ন that follows ঋ, র or ষ
# with only vowels, ক- and প-row letters, য, য়, হ or ং between (or র and a hasanta:
# পূর্ণ); the ন spelling of such a word is a slip when the ণ spelling is listed and
# used more (দারুন for দারুণ). Words borrowed or named otherwise (ঝরনা, ধরন, রমনা,
# নেত্রকোনা) are used more with ন, or not at all, and stay.
NATVA_TRIGGERS = "ঋৃরষ"
NATVA_BETWEEN = set("অআইঈউঊএঐওঔািীুূেৈোৌকখগঘঙপফবভমযহং\u09df")
NATVA_MIN_NEAR = 3


def natva_sources(word):
    """The word with one ন that the rule above makes ণ written as ণ."""
    for i, c in enumerate(word):
        if c != "ন" or word.startswith("\u09cd", i + 1):
            continue
        j = i - 1
        if j >= 1 and word[j] == "\u09cd" and word[j - 1] == "র":
            j -= 1
        else:
            while j >= 0 and word[j] in NATVA_BETWEEN:
                j -= 1
        if j >= 0 and word[j] in NATVA_TRIGGERS:
            yield word[:i] + "ণ" + word[i + 1:]


def find_natva_slips(words, frequency):
    """Listed words with ন for ণ: word -> (near word, its count, the word's own count)."""
    slips = {}
    for word in sorted(words):
        own = frequency.get(word, 0)
        for near in natva_sources(word):
            count = frequency.get(near, 0)
            if near in words and count > own and count >= NATVA_MIN_NEAR:
                slips[word] = (near, count, own)
                break
    return slips


def find_slips(words, only_in_tesseract, frequency):
    """Tesseract-only words that are one common slip away from a far more
    frequent listed word: word -> (near word, its count, the word's own count)."""
    slips = {}
    for word in sorted(only_in_tesseract):
        own = frequency.get(word, 0)
        best = None
        for near, least in set(slip_sources(word)):
            count = frequency.get(near, 0)
            if (near != word and near in words and count >= max(least, SLIP_RATIO * own)
                    and (best is None or (-count, near) < (-best[1], best[0]))):
                best = (near, count)
        if best:
            slips[word] = (best[0], best[1], own)
    for word, near in SLIPS_BY_HAND.items():
        word, near = bengali.pre(word), bengali.pre(near)
        if word in words:
            slips[word] = (near, frequency.get(near, 0), frequency.get(word, 0))
    return slips


def run_tokens(texts):
    """Bengali runs of two or more characters from free text."""
    return [t for text in texts for t in bengali.tokens(text) if len(t) > 1]


def build(frequency):
    steps = [
        ("aspell-bn", aspell_words()),
        ("tesseract-ocr-ben", tesseract_words()),
        ("unicode-cldr-core", run_tokens(cldr_texts())),
        ("iso-codes", run_tokens(iso_texts())),
    ]
    union = set()
    stats = []
    by_source = {}
    for name, raw in steps:
        kept = set()
        dropped = collections.Counter()
        for token in raw:
            word, reason = bengali.clean(token)
            if word:
                kept.add(word)
            else:
                dropped[reason] += 1
        by_source[name] = kept
        new = kept - union
        union |= kept
        stats.append({"source": name, "raw": len(raw), "clean": len(kept), "new": len(new),
                      "union": len(union), "dropped": dict(dropped)})
        print(f"{name}: {len(raw)} raw, {len(kept)} clean, {len(new)} new, "
              f"union {len(union)}; dropped {dict(dropped)}", file=sys.stderr)
    others = set().union(*(kept for name, kept in by_source.items()
                           if name != "tesseract-ocr-ben"))
    slips = find_slips(union, by_source["tesseract-ocr-ben"] - others, frequency)
    union -= set(slips)
    natva = find_natva_slips(union, frequency)
    union -= set(natva)
    slips.update(natva)
    stats.append({"source": "slips left out", "tesseract_only":
                  len(by_source["tesseract-ocr-ben"] - others), "slips": len(slips),
                  "union": len(union)})
    stats.append({"source": "ন for ণ left out", "slips": len(natva), "union": len(union)})
    print(f"slips: {len(slips) - len(natva)} of {len(by_source['tesseract-ocr-ben'] - others)} "
          f"tesseract-only words and {len(natva)} with ন for ণ left out, union {len(union)}",
          file=sys.stderr)
    return sorted(union), stats, slips


def check_hunspell(dic_path):
    """Compares the repaired aspell list with hunspell-bn's list (not shipped)."""
    with open(dic_path, encoding="utf-8") as f:
        hun = {bengali.pre(line.strip()) for line in list(f)[1:] if line.strip()}
    asp = {bengali.pre(w) for w in aspell_words()}
    result = {"hunspell": len(hun), "aspell": len(asp), "same": len(asp & hun),
              "aspell_only": sorted(asp - hun), "hunspell_only": sorted(hun - asp)}
    print(f"aspell repair check: {result['same']} of {len(asp)} repaired aspell words are "
          f"hunspell words; aspell only {result['aspell_only']}; "
          f"hunspell only {result['hunspell_only']}", file=sys.stderr)
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="data", help="data directory to write into")
    ap.add_argument("--stats", help="write the counts as JSON here")
    ap.add_argument("--check-hunspell", metavar="DIC", help="hunspell-bn's bn_BD.dic")
    ap.add_argument("--frequency", help="word<TAB>count table (default: OUT/frequency.tsv)")
    ap.add_argument("--slips", help="write the left-out slips here, one a line")
    args = ap.parse_args()
    frequency = read_frequency(args.frequency or os.path.join(args.out, "frequency.tsv"))
    if not frequency:
        sys.exit("words.py: no frequency table; slips cannot be found")
    words, stats, slips = build(frequency)
    if args.slips:
        with open(args.slips, "w", encoding="utf-8", newline="\n") as f:
            for word, (near, count, own) in sorted(slips.items()):
                f.write(f"{word}\t{near}\t{own}\t{count}\n")
    report = {"steps": stats, "words": len(words)}
    if args.check_hunspell:
        report["hunspell_check"] = check_hunspell(args.check_hunspell)
    with open(os.path.join(args.out, "words.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.writelines(w + "\n" for w in words)
    if args.stats:
        with open(args.stats, "w", encoding="utf-8") as f:
            json.dump(report, f, ensure_ascii=False, indent=1)
    print(f"words: {len(words)}", file=sys.stderr)


if __name__ == "__main__":
    main()
