#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Check the hand-written quality sets (chat.tsv, rare.tsv) and print counts.

chat.tsv:  roman<TAB>bengali, one sentence a line, tokens aligned one to one.
rare.tsv:  roman<TAB>bengali<TAB>kind, one word a line.
Lines starting with '#' and blank lines are ignored.

With --words FILE, Bengali words absent from that word list are listed, to help
find misspellings (names and new loanwords may rightly be absent).
Exit status 1 when any format error is found.
"""

import argparse
import collections
import os
import re
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))

ROMAN_PUNCT = "?!.,"
BENGALI_PUNCT = "।?!,"
KINDS = ("literary", "name", "inflected")

ZWNJ, ZWJ = "\u200c", "\u200d"
NUKTA = "\u09bc"
# Precomposed letters and their nukta sequences (the sequences are what NFC
# produces, because the precomposed forms are composition exclusions).
PRECOMPOSED = {"\u09af" + NUKTA: "\u09df", "\u09a1" + NUKTA: "\u09dc", "\u09a2" + NUKTA: "\u09dd"}

ROMAN_WORD = re.compile(r"^[A-Za-z0-9]+$")


def canonical(text):
    """NFC with য় ড় ঢ় kept precomposed: the form every Bengali token must have."""
    text = unicodedata.normalize("NFC", text)
    for seq, single in PRECOMPOSED.items():
        text = text.replace(seq, single)
    return text


def split_punct(token, punct):
    core = token.rstrip(punct)
    return core, token[len(core):]


def bengali_problem(word):
    """Why a Bengali word (without punctuation, one alternative) is not acceptable, or None."""
    if not word:
        return "empty word"
    for ch in word:
        if ch in (ZWNJ, ZWJ):
            continue
        if not "\u0980" <= ch <= "\u09ff":
            return "character U+%04X %r is not a Bengali letter" % (ord(ch), ch)
        if unicodedata.category(ch) == "Cn":
            return "unassigned code point U+%04X" % ord(ch)
    if word[0] in (ZWNJ, ZWJ) or word[-1] in (ZWNJ, ZWJ):
        return "joiner at the edge of a word"
    for seq in PRECOMPOSED:
        if seq in word:
            return "decomposed %s (use precomposed U+%04X)" % (seq, ord(PRECOMPOSED[seq]))
    if word != canonical(word):
        return "not in canonical (NFC, precomposed য় ড় ঢ়) form"
    if unicodedata.category(word[0]) in ("Mn", "Mc") or word[0] == "\u09cd":
        return "starts with a vowel sign or mark"
    return None


def bengali_token_problem(token):
    """Check one Bengali token: alternatives joined by '|', trailing punctuation allowed."""
    core, _ = split_punct(token, BENGALI_PUNCT)
    if any(p in core for p in BENGALI_PUNCT):
        return "punctuation inside a word"
    alternatives = core.split("|")
    if len(set(alternatives)) != len(alternatives):
        return "repeated alternative"
    for alt in alternatives:
        problem = bengali_problem(alt)
        if problem:
            return problem
    return None


def alternatives(token):
    return split_punct(token, BENGALI_PUNCT)[0].split("|")


def read_records(path, field_count, report):
    """Yield (line number, fields) for each data line with field_count tab-separated fields."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.endswith("\r"):
                report.error(path, number, "carriage return")
                continue
            fields = line.split("\t")
            if len(fields) != field_count:
                report.error(path, number, "expected %d tab-separated fields, found %d" % (field_count, len(fields)))
                continue
            yield number, fields


class Report:
    def __init__(self):
        self.errors = 0

    def error(self, path, number, message):
        self.errors += 1
        print("%s:%d: %s" % (os.path.basename(path), number, message))


def check_chat(path, report, seen_words):
    sentences = words = 0
    seen = set()
    for number, fields in read_records(path, 2, report):
        roman, bengali = (f.split() for f in fields)
        if fields[0] != " ".join(roman) or fields[1] != " ".join(bengali):
            report.error(path, number, "stray whitespace (use single spaces between tokens)")
        if len(roman) != len(bengali):
            report.error(path, number, "%d Roman tokens but %d Bengali" % (len(roman), len(bengali)))
            continue
        if fields[0].lower() in seen:
            report.error(path, number, "duplicate sentence")
        seen.add(fields[0].lower())
        for r, b in zip(roman, bengali):
            r_core, r_punct = split_punct(r, ROMAN_PUNCT)
            if not ROMAN_WORD.match(r_core):
                report.error(path, number, "bad Roman token %r" % r)
            b_problem = bengali_token_problem(b)
            if b_problem:
                report.error(path, number, "%r: %s" % (b, b_problem))
            elif bool(r_punct) != bool(split_punct(b, BENGALI_PUNCT)[1]):
                report.error(path, number, "punctuation on one side only: %r / %r" % (r, b))
            for alt in alternatives(b):
                seen_words[alt].append((os.path.basename(path), number))
        sentences += 1
        words += len(roman)
    return sentences, words


def check_rare(path, report, seen_words):
    kinds = collections.Counter()
    seen = set()
    for number, fields in read_records(path, 3, report):
        roman, bengali, kind = fields
        if not ROMAN_WORD.match(roman):
            report.error(path, number, "bad Roman word %r" % roman)
        problem = bengali_token_problem(bengali)
        if problem or split_punct(bengali, BENGALI_PUNCT)[1]:
            report.error(path, number, "%r: %s" % (bengali, problem or "punctuation in a single word"))
        if kind not in KINDS:
            report.error(path, number, "kind %r is not one of %s" % (kind, "|".join(KINDS)))
        if bengali in seen:
            report.error(path, number, "duplicate word %s" % bengali)
        seen.add(bengali)
        for alt in alternatives(bengali):
            seen_words[alt].append((os.path.basename(path), number))
        kinds[kind] += 1
    return kinds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--chat", default=os.path.join(HERE, "chat.tsv"))
    parser.add_argument("--rare", default=os.path.join(HERE, "rare.tsv"))
    parser.add_argument("--words", help="word list (one word a line) to report unknown Bengali words against")
    args = parser.parse_args()

    report = Report()
    seen_words = collections.defaultdict(list)
    if os.path.exists(args.chat):
        sentences, words = check_chat(args.chat, report, seen_words)
        print("chat: %d sentences, %d words" % (sentences, words))
    if os.path.exists(args.rare):
        kinds = check_rare(args.rare, report, seen_words)
        print("rare: %d words (%s)" % (sum(kinds.values()),
                                        ", ".join("%s %d" % (k, kinds[k]) for k in KINDS)))

    if args.words:
        with open(args.words, encoding="utf-8") as f:
            known = {canonical(line.strip()) for line in f if line.strip()}
        unknown = sorted(w for w in seen_words if w not in known)
        print("not in %s: %d" % (args.words, len(unknown)))
        for word in unknown:
            where = seen_words[word]
            print("  %s\t%s" % (word, ", ".join("%s:%d" % w for w in where[:3])))

    if report.errors:
        print("%d error(s)" % report.errors)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
