#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates the autocorrect table data/autocorrect.json: a Roman word as typed ->
the Roman phonetic spelling that our parser turns into the Bengali word meant.

Pairs (English word -> Bengali word) come from three sources, in this order of
precedence:
  (c) hand: hand-written, hand-reviewed lists of English words as Bengali text
      writes them (loanwords/*.tsv, one file per field: chat, technology, work,
      daily life, leisure, names of places, brands and festivals), and fixed
      spellings (ordinals, hyphenated words, domain endings, names), some with
      their Roman value written out (FIXED).
  (a) names: English -> Bengali name pairs of Unicode CLDR (unicode-cldr-core: main
      en.xml vs bn.xml for territories, languages, scripts, cities, Gregorian
      months, currencies and long unit names; subdivisions; annotations en vs bn
      tts) and iso-codes (the
      bn, bn_BD, bn_IN catalogues of ISO 3166, 4217, 639 and 15924). Only single
      English words and single clean Bengali words; a pair is kept when the Bengali
      sounds like the English (sound skeletons, below). Unit names are made
      singular. Where sources disagree, the CLDR spelling wins over iso-codes and a
      spelling found in the word list over one that is not.
  (b) loanwords: words of data/words.txt that sound like a word of Debian's
      wamerican-small list. English base forms only (no plural or past form of a
      listed word) and Bengali words that are not a listed word plus an ending.
      The pair must have equal loan skeletons (at least three classes; English t/d
      as ট/ড, th as ত/থ/দ), ending forms that loanwords take (-er -> ার, -ing -> িং,
      -s -> স), a cluster at the start on both sides or neither, no more written
      vowels than the English has vowel groups, none of the letters English words
      never take (ণ ষ ঙ ঢ ঘ ঝ ধ ৌ ঁ ৃ ূ ৎ ঃ ড় ঢ়, য other than the ya-phala), and
      sound-spellings at least LOAN_MIN_RATIO alike; each Bengali word goes to its
      closest English word only.
Pairs found wrong when the table was reviewed are listed in REVIEWED_WRONG.

Sound skeleton: both sides are reduced to classes of consonant sounds, vowels, h
and y dropped, doubled classes collapsed: K (k c q g kh gh), T (t d th dh),
P (p b f v ph bh w), S (s sh z j ch, soft c and g), N (n ng), M, L, R.

Every pair's Bengali word is given to the reverse transliterator (romanize.py);
its value is kept only when our parser turns it back into exactly that word. A key
is dropped when typing it already gives a Bengali word of the list (typing "hole"
must keep giving হলে) or already gives the meant word (nothing to correct).
Usage: autocorrect.py --kolmira PATH [--out data] [--report FILE]
"""

import argparse
import collections
import difflib
import gettext
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bengali  # noqa: E402
from romanize import convert, romanize  # noqa: E402

CLDR = "/usr/share/unicode/cldr/common"
LOCALE = "/usr/share/locale"
ISO_DOMAINS = ["iso_3166-1", "iso_3166-2", "iso_3166-3", "iso_4217", "iso_639-2",
               "iso_639-3", "iso_639-5", "iso_15924"]
WAMERICAN = "/usr/share/dict/american-english-small"
ENGLISH_WORD = re.compile(r"^[A-Za-z]+$")
HAND_KEY = re.compile(r"[a-z0-9][a-z0-9.\-]*")

# Rows whose Roman value is fixed: ordinals, hyphenated words, domain endings and
# spellings whose Bengali is the usual one.
FIXED = {
    "1st": "1m", "2nd": "2Y", "3rd": "3Y", "4th": "4rrth", "5th": "5m", "6th": "6ShTh",
    "7th": "7m", "8th": "8m", "9th": "9m", "10th": "10m",
    "e-mail": "i-mel", "covid-19": "kOviD-19", "wi-fi": "waI-faI",
    "computer": "kompiuTar", "facebook": "feisbuk", "internet": "inTarneT",
    "mobile": "mObail", "ok": "Oke", "dhaka": "Dhaka", "abdullah": "abdullah,,",
    ".com": ".`kom", ".bd": ".`biDi", ".info": ".`info", ".org": ".`org", ".net": ".`neT",
    "dr.": "dr.", "Dr.": "Dr.", "DR.": "DR.",
}

# Hand-reviewed lists of English words as Bengali text writes them, one file per
# field: "english<TAB>Bengali word" per line, "#" starts a comment.
LOANWORD_LISTS = os.path.join(HERE, "loanwords")


def hand_pairs():
    """English word -> Bengali word from the hand lists; a key listed twice is an error."""
    pairs, where = {}, {}
    for name in sorted(os.listdir(LOANWORD_LISTS)):
        if not name.endswith(".tsv"):
            continue
        with open(os.path.join(LOANWORD_LISTS, name), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n")
                if not line.strip() or line.startswith("#"):
                    continue
                fields = line.split("\t")
                if len(fields) != 2 or not HAND_KEY.fullmatch(fields[0]):
                    sys.exit(f"{name}:{number}: expected 'english<TAB>Bengali word'")
                key, text = fields
                word, reason = bengali.clean(text)
                if not word:
                    sys.exit(f"{name}:{number}: {text!r} is not a clean word ({reason})")
                if key in pairs:
                    sys.exit(f"{name}:{number}: {key!r} already listed in {where[key]}")
                pairs[key], where[key] = word, name
    return pairs

# Pairs found wrong on review (same sounds, another word): never offered.
REVIEWED_WRONG = {
    "affect", "asylum", "balk", "bard", "because", "beggar", "birth", "blade", "bloc",
    "bookcase", "brake", "bread", "break", "breath", "bulk", "cabin", "cant",
    "carolling", "carrot", "circa", "cleat", "close", "codding", "creak", "crock",
    "crush", "dabbing", "donate", "ellipsis", "flare", "found", "fracture", "frame",
    "gourd", "grade", "grass", "gulf", "inland", "insane", "kink", "laureate", "least",
    "literal", "maniac", "manic", "meant", "mural", "packet", "panacea", "parse",
    "pest", "premise", "quipping", "ration", "rend", "resolute", "ridding", "rubble",
    "scalar", "seaport", "showcase", "shutting", "skittish", "skull", "slipping",
    "spree", "steak", "steal", "steep", "stiffen", "stock", "suitcase", "sundanese",
    "sunset", "tarring", "thresh", "tost", "trait", "tramp", "trash", "upset",
    "vitanje",
}

CONSONANT_CLASS = {
    "K": "কখগঘ", "S": "চছজঝযশষস", "T": "টঠডঢতথদধৎ\u09dc\u09dd", "P": "পফবভ",
    "N": "ঙঞণনং", "M": "ম", "L": "ল", "R": "র",
}
BN_CLASS = {c: k for k, letters in CONSONANT_CLASS.items() for c in letters}
EN_CLASS = {"k": "K", "c": "K", "q": "K", "g": "K", "t": "T", "d": "T", "p": "P", "b": "P",
            "f": "P", "v": "P", "w": "P", "s": "S", "z": "S", "j": "S", "n": "N", "m": "M",
            "l": "L", "r": "R"}
NAIVE = dict(zip("কখগঘঙচছজঝঞটঠডঢণতথদধনপফবভমযরলশষসহ",
                 ["k", "kh", "g", "gh", "ng", "ch", "chh", "j", "jh", "n", "t", "th", "d",
                  "dh", "n", "t", "th", "d", "dh", "n", "p", "f", "b", "bh", "m", "j", "r",
                  "l", "sh", "sh", "s", "h"]))
NAIVE.update({"\u09dc": "r", "\u09dd": "rh", "\u09df": "y", "ৎ": "t", "ং": "ng", "ঁ": "",
              "ঃ": "h", "অ": "o", "আ": "a", "ই": "i", "ঈ": "i", "উ": "u", "ঊ": "u",
              "ঋ": "ri", "এ": "e", "ঐ": "oi", "ও": "o", "ঔ": "ou", "া": "a", "ি": "i",
              "ী": "i", "ু": "u", "ূ": "u", "ৃ": "ri", "ে": "e", "ৈ": "oi", "ো": "o",
              "ৌ": "ou", "্": "", "\u200c": "", "\u200d": ""})


def skeleton(letters, classes):
    """The sound classes of `letters` (those without a class dropped), with a
    class repeated next to itself written once."""
    out = []
    for c in letters:
        k = classes.get(c)
        if k and (not out or out[-1] != k):
            out.append(k)
    return "".join(out)


def without_phala(word, signs):
    """The letters of `word` less each of `signs` written as a phala (after a hasanta)."""
    return [c for i, c in enumerate(word) if not (c in signs and i and word[i - 1] == "\u09cd")]


def bengali_skeleton(word):
    return skeleton(without_phala(word, "য"), BN_CLASS)  # the y-phala is a vowel sound


def english_skeleton(word):
    w = word.lower()
    w = re.sub(r"c(?=[eiy])", "s", w)
    w = re.sub(r"g(?=[ei])", "j", w)
    w = w.replace("ph", "f").replace("x", "ks").replace("qu", "kw").replace("ng", "n")
    return skeleton(w, EN_CLASS)


def naive_roman(word):
    return "".join(NAIVE.get(c, "") for c in word)


def sounds_alike(english, bengali_word):
    a, b = english_skeleton(english), bengali_skeleton(bengali_word)
    if not a or not b:
        return False
    if min(len(a), len(b)) <= 2:
        return a == b
    return difflib.SequenceMatcher(None, a, b).ratio() >= 0.75


def singular(word):
    for plural, single in (("ies", "y"), ("inches", "inch"), ("feet", "foot"),
                           ("ches", "ch"), ("shes", "sh"), ("ses", "s"), ("s", "")):
        if word.endswith(plural) and len(word) > len(plural) + 2:
            return word[: -len(plural)] + single
    return word


# ---------------------------------------------------------------- name pairs
def cldr_pairs():
    def main_names(lang):
        root = ET.parse(os.path.join(CLDR, "main", lang + ".xml")).getroot()
        found = {}

        def put(kind, key, text):
            if text:
                found.setdefault((kind, key), text)

        for tag in ("territory", "language", "script"):
            for e in root.iter(tag):
                if "alt" not in e.attrib and e.get("type"):
                    put(tag, e.get("type"), e.text)
        for cal in root.iter("calendar"):
            if cal.get("type") != "gregorian":
                continue
            for ctx in cal.iter("monthContext"):
                if ctx.get("type") != "format":
                    continue
                for width in ctx.iter("monthWidth"):
                    if width.get("type") == "wide":
                        for m in width.iter("month"):
                            if "alt" not in m.attrib:
                                put("month", m.get("type"), m.text)
        for zone in root.iter("zone"):
            city = zone.find("exemplarCity")
            if city is not None and "alt" not in city.attrib:
                put("city", zone.get("type"), city.text)
        for cur in root.iter("currency"):
            for d in cur.findall("displayName"):
                if not d.attrib:
                    put("currency", cur.get("type"), d.text)
        for length in root.iter("unitLength"):
            if length.get("type") == "long":
                for unit in length.iter("unit"):
                    d = unit.find("displayName")
                    if d is not None:
                        put("unit", unit.get("type"), d.text)
        return found

    def subdivisions(lang):
        root = ET.parse(os.path.join(CLDR, "subdivisions", lang + ".xml")).getroot()
        return {("subdivision", e.get("type")): e.text for e in root.iter("subdivision")}

    def tts(lang):
        root = ET.parse(os.path.join(CLDR, "annotations", lang + ".xml")).getroot()
        return {("tts", a.get("cp")): a.text for a in root.iter("annotation")
                if a.get("type") == "tts"}

    en, bn = main_names("en"), main_names("bn")
    for more in (tts, subdivisions):
        en.update(more("en"))
        bn.update(more("bn"))
    for key, english in en.items():
        if key in bn:
            english = english.strip()
            if key[0] == "unit":
                english = singular(english.lower())
            yield english, bn[key].strip(), "cldr"


def iso_pairs():
    for loc in ("bn", "bn_BD", "bn_IN"):
        for domain in ISO_DOMAINS:
            path = os.path.join(LOCALE, loc, "LC_MESSAGES", domain + ".mo")
            if os.path.exists(path):
                with open(path, "rb") as f:
                    catalog = gettext.GNUTranslations(f)._catalog
                for english, bn in catalog.items():
                    if isinstance(english, str) and english:
                        yield english.strip(), bn.strip(), "iso"


def name_pairs(words):
    """English key -> Bengali word, from CLDR first, then iso-codes."""
    chosen = {}
    for english, bn_text, source in list(cldr_pairs()) + list(iso_pairs()):
        if not ENGLISH_WORD.match(english):
            continue
        word, reason = bengali.clean(bn_text)
        if not word or not sounds_alike(english, word):
            continue
        ratio = difflib.SequenceMatcher(None, english_sound(english.lower()),
                                        bengali_sound(word)).ratio()
        if ratio < NAME_MIN_RATIO:
            continue  # same consonants, different word: a translation
        key = english.lower()
        if source == "iso" and len(key) < 4:
            continue  # short ISO 639-3 names collide with what people type
        old = chosen.get(key)
        # CLDR comes first; a later spelling replaces it only when it alone is a listed word
        if old is None or (old not in words and word in words):
            chosen[key] = word
    return chosen


# ----------------------------------------------------------------- loanwords
# Finer classes than the name filter: English t and d are written with the
# retroflex ট and ড in loanwords, th with the dental letters; ড় is never an r.
LOAN_CLASSES = {"K": "কখ", "G": "গ", "J": "জ", "C": "চছ", "S": "সশ", "T": "টঠ", "D": "ড",
                "H": "তথদ", "P": "প", "F": "ফ", "B": "ব", "V": "ভ", "N": "নংঞ", "M": "ম",
                "L": "ল", "R": "র"}
LOAN_BN = {c: k for k, letters in LOAN_CLASSES.items() for c in letters}
LOAN_EN = {"k": "K", "c": "K", "q": "K", "g": "G", "j": "J", "z": "J", "C": "C", "s": "S",
           "S": "S", "t": "T", "d": "D", "H": "H", "p": "P", "f": "F", "b": "B", "v": "V",
           "n": "N", "N": "N", "m": "M", "l": "L", "r": "R"}
# Letters and signs English loanwords do not take: a word with one is native.
NATIVE = re.compile("[ণষঙৌঁঋৃঢঘঝধূৎঃ\u09dc\u09dd]|(?<!\u09cd)য")
INDEPENDENT = "অআইঈউঊএঐওঔ"
VOWELS = INDEPENDENT + "ঋািীুূৃেৈোৌ"
LOAN_MIN_RATIO = 0.92
NAME_MIN_RATIO = 0.6


def loan_skeleton_bn(word):
    # ya- and ba-phala are not consonants of their own
    return skeleton(without_phala(word, "যব"), LOAN_BN)


def loan_skeleton_en(word):
    w = re.sub(r"[st]ion", "shn", word)
    w = re.sub(r"c(?=[eiy])", "s", w)
    w = re.sub(r"g(?=[eiy])", "j", w)
    w = w.replace("ph", "f").replace("x", "ks").replace("qu", "kw").replace("ck", "k")
    w = w.replace("th", "H").replace("sh", "S").replace("ch", "C").replace("ng", "N")
    return skeleton(w, LOAN_EN)


def english_sound(word):
    w = re.sub(r"[st]ion$", "shon", word)
    if len(w) > 4:
        w = re.sub(r"e$", "", w)
    w = re.sub(r"c(?=[eiy])", "s", w).replace("c", "k")
    for a, b in (("ph", "f"), ("ck", "k"), ("ee", "i"), ("ea", "i"), ("oo", "u"),
                 ("ou", "au"), ("qu", "kw")):
        w = w.replace(a, b)
    return re.sub(r"(.)\1", r"\1", w)


def bengali_sound(word):
    w = naive_roman(word.replace("অ্যা", "আ").replace("্যা", "া"))
    return re.sub(r"(.)\1", r"\1", w)


def ending_ok(english, word):
    """English endings and the Bengali endings loanwords give them."""
    if english.endswith(("er", "or", "ar")):
        return word.endswith(("ার", "োর"))
    if english.endswith("ing"):
        return word.endswith("িং")
    if english.endswith("ed"):
        return False
    if english.endswith("s") and not english.endswith(("ss", "us", "is")):
        return word.endswith(("স", "জ"))
    if english.endswith("y"):
        return word.endswith(("ি", "ী"))
    if english.endswith("a"):
        return word.endswith("া")
    if english.endswith("o"):
        return word.endswith("ো")
    return True


def onset_ok(english, word):
    """An English word starts with a consonant cluster exactly when the Bengali
    starts with a conjunct (flack is not ফলক)."""
    x = re.sub(r"^(sh|ch|th|ph|wh|gh|kn|wr|ps)", "C", english)
    cluster = len(x) > 1 and x[0] not in "aeiouy" and x[1] not in "aeiouy"
    return cluster == (len(word) > 2 and word[1] == "\u09cd")


def vowel_groups(english):
    w = re.sub(r"e$", "", english) if len(english) > 3 else english
    return len(re.findall(r"[aeiouy]+", w))


def is_loan(english, word):
    return (ending_ok(english, word) and onset_ok(english, word)
            and (english[0] in "aeiou") == (word[0] in INDEPENDENT)
            and sum(c in VOWELS for c in word) <= vowel_groups(english)
            and not NATIVE.search(word))


def loan_pairs(words, suffixes):
    """English word -> Bengali word for loanwords of the list (see the header)."""
    endings = sorted(set(suffixes) | VERB_ENDINGS, key=len, reverse=True)

    def inflected(w):
        return any(w.endswith(e) and len(w) - len(e) >= 2 and w[:-len(e)] in words
                   for e in endings)

    with open(WAMERICAN, encoding="utf-8") as f:
        english = {line.strip() for line in f if re.fullmatch(r"[a-z]+", line.strip())}

    def base_form(e):
        return not any(e.endswith(s) and len(e) - len(s) >= 3 and e[:-len(s)] + r in english
                       for s, r in (("ies", "y"), ("es", ""), ("s", ""), ("ed", ""),
                                    ("ed", "e"), ("ing", ""), ("ing", "e"), ("ly", "")))

    by_skeleton = collections.defaultdict(list)
    for w in sorted(words):  # sorted: equal ratios must resolve the same way every run
        s = loan_skeleton_bn(w)
        if len(s) >= 3 and not inflected(w):
            by_skeleton[s].append(w)
    best = {}  # Bengali word -> (ratio, English word): one English word per Bengali word
    for e in sorted(english):
        if len(e) < 4 or not base_form(e):
            continue
        for w in by_skeleton.get(loan_skeleton_en(e), []):
            if not is_loan(e, w):
                continue
            r = difflib.SequenceMatcher(None, english_sound(e), bengali_sound(w)).ratio()
            # on a tie the spelling with the ya-phala wins: loanwords write the
            # English vowel of "cat" with it (ব্ল্যাক, not ব্লাক)
            r = (r, "\u09cd\u09af" in w)
            if r[0] >= LOAN_MIN_RATIO and (w not in best or r > best[w][0]):
                best[w] = (r, e)
    found = {}
    for w, (r, e) in best.items():
        if e not in found or r > found[e][0]:
            found[e] = (r, w)
    return {e: w for e, (r, w) in found.items()}


VERB_ENDINGS = {"িস", "লাম", "লেন", "েন", "ছিস", "ছে", "ছেন", "তাম", "বে", "বেন", "লে", "তে",
                "ত", "ল", "ব", "ছ", "ুন", "িয়া", "িল", "ায়", "ি"}


# --------------------------------------------------------------------- build
def build(kolmira, words, suffixes):
    pairs = {}      # key -> (Bengali word, source)
    for key, value in loan_pairs(words, suffixes).items():
        pairs[key] = (value, "loanword")
    for key, value in name_pairs(words).items():
        pairs[key] = (value, "names")
    for key in REVIEWED_WRONG:
        pairs.pop(key, None)
    for key, value in hand_pairs().items():
        pairs[key] = (value, "hand")
    keys = sorted(pairs)
    typed = [bengali.pre(t) for t in convert(kolmira, keys)]
    keep = [k for k, t in zip(keys, typed) if t not in words and t != pairs[k][0]]
    values = romanize([pairs[k][0] for k in keep], kolmira, bare=True)

    table, report = {}, []
    for key, value in zip(keep, values):
        if value:
            table[key] = value
            report.append((key, value, pairs[key][0], pairs[key][1]))
    fixed_out = convert(kolmira, list(FIXED.values()))
    for (key, value), bn in zip(FIXED.items(), fixed_out):
        table[key] = value
        report.append((key, value, bn, "fixed"))
    stats = collections.Counter(r[3] for r in report)
    stats["candidates"] = len(pairs)
    stats["typed-already"] = len(keys) - len(keep)
    stats["no spelling"] = len(keep) - sum(1 for v in values if v)
    return dict(sorted(table.items())), report, stats


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kolmira", required=True)
    ap.add_argument("--out", default="data")
    ap.add_argument("--report", help="write key, value, Bengali and source per entry")
    args = ap.parse_args()
    with open(os.path.join(args.out, "words.txt"), encoding="utf-8") as f:
        words = set(f.read().split())
    with open(os.path.join(args.out, "suffix.json"), encoding="utf-8") as f:
        suffixes = set(json.load(f).values())
    table, report, stats = build(args.kolmira, words, suffixes)
    with open(os.path.join(args.out, "autocorrect.json"), "w", encoding="utf-8",
              newline="\n") as f:
        f.write(json.dumps(table, ensure_ascii=False, indent=2) + "\n")
    if args.report:
        with open(args.report, "w", encoding="utf-8") as f:
            f.writelines("\t".join(r) + "\n" for r in report)
    print(f"autocorrect: {len(table)} entries; {dict(stats)}", file=sys.stderr)


if __name__ == "__main__":
    main()
