#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/dictionary.json, the spell checker's word list: the typing word
list (data/words.txt) as member "words", and as member "wikipedia" the words of
Bengali Wikipedia that the typing list lacks, so that formal and technical
text (উইজেট, স্ক্রোল, হেডার, অ্যানিমেশন) is not flagged. Typing keeps its own list.

Sources of the Wikipedia words (Dakshina dataset v1.0, Google Research;
B. Roark et al., 2020, LREC; CC BY-SA 4.0):
  - the Bengali words of the training and development lexicons
    (data/dakshina/lexicon-train.tsv, lexicon-dev.tsv);
  - the words of the Wikipedia validation text (wikipedia-valid.txt of the
    shared data sources, or --wikipedia), when at hand;
and the Bengali side of the hand-reviewed loanword lists
(tools/data/loanwords/*.tsv), which english.tsv only partly carries.
Every token is normalised and cleaned like the word list. A word that
data/words.txt or data/english.tsv already holds is not repeated.

Wikipedia writers make the slips the word list was cleaned of (পরিমান, গ্রহন,
কারনে, সম্পূর্ন), so a new word is left out when
  - it writes ন where Sanskrit spelling writes ণ (words.natva_sources) and
    the ণ spelling is listed and used at least as often; or
  - one common slip (words.slip_sources: a confused letter, a hasanta,
    ya-phala or chandrabindu, a vowel sign inside the word) turns it into a
    listed word used at least SLIP_MIN_NEAR times and at least SLIP_RATIO
    times as often as the word itself.
"Used" counts the subtitles (data/frequency.tsv) and the Wikipedia text
together, so formal words count too. The rule is stricter than the word
list's (ratio 50, a vowel-sign slip only of a word used 100 times): these
words come from running text that no editor checked, and a real word lost
here is only flagged, while a slip kept would pass unflagged.
The left-out words, each with its near word, go to --slips when asked.
Usage: spell_words.py [--data DIR] [--wikipedia FILE] [--stats FILE] [--slips FILE]
"""

import argparse
import collections
import glob
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bengali  # noqa: E402
import words as word_list  # noqa: E402

SLIP_RATIO = 5
SLIP_MIN_NEAR = 20  # for every kind of slip: a vowel sign too
DEFAULT_WIKIPEDIA = os.path.join(HERE, "..", "..", "..", "shared", "data-sources", "dakshina-bn",
                                 "wikipedia-valid.txt")
LEXICONS = ["dakshina/lexicon-train.tsv", "dakshina/lexicon-dev.tsv"]


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        return f.read().split("\n")[:-1]


# Bengali's currency and number signs (৲ ৳ ৺, ৷ written as a danda) stand
# between words, not in them.
SIGNS_BETWEEN_WORDS = re.compile("[\u09f2-\u09fe]")


def clean_words(tokens):
    """Clean words of two characters or more, in order: a lone letter is an initial."""
    pieces = (p for t in tokens for p in SIGNS_BETWEEN_WORDS.split(t))
    return [w for w, _ in map(bengali.clean, pieces) if w and len(w) > 1]


def lexicon_words(data):
    return set(clean_words(line.split("\t")[1] for name in LEXICONS
                           for line in read_lines(os.path.join(data, name))))


def loanword_words():
    tokens = []
    for path in sorted(glob.glob(os.path.join(HERE, "loanwords", "*.tsv"))):
        for line in read_lines(path):
            fields = line.split("\t")
            if not line.startswith("#") and len(fields) > 1:
                tokens += bengali.tokens(fields[1])
    return set(clean_words(tokens))


def wikipedia_counts(path):
    counts = collections.Counter()
    for line in read_lines(path):
        counts.update(clean_words(bengali.tokens(line)))
    return counts


def near_word(word, listed, used):
    """The listed, far commoner word this word is one slip of, or None."""
    own = used(word)
    for near in word_list.natva_sources(word):
        if near in listed and used(near) >= own:
            return near
    best = None
    for near, _ in set(word_list.slip_sources(word)):
        count = used(near)
        if (near != word and near in listed and count >= max(SLIP_MIN_NEAR, SLIP_RATIO * own)
                and (best is None or (-count, near) < (-used(best), best))):
            best = near
    return best


def build(data, wikipedia):
    typing = set(read_lines(os.path.join(data, "words.txt")))
    english = {line.split("\t")[1] for line in read_lines(os.path.join(data, "english.tsv"))}
    subtitles = word_list.read_frequency(os.path.join(data, "frequency.tsv"))
    wiki = wikipedia_counts(wikipedia) if wikipedia else collections.Counter()

    def used(word):
        return subtitles.get(word, 0) + wiki[word]

    sources = [("Dakshina lexicons", lexicon_words(data)), ("loanword lists", loanword_words()),
               ("Wikipedia text", set(wiki))]
    known = typing | english
    candidates = set().union(*(s for _, s in sources)) - known
    listed = known | candidates
    slips = {w: near_word(w, listed, used) for w in sorted(candidates)}
    slips = {w: near for w, near in slips.items() if near}
    extra = sorted(candidates - set(slips))
    stats = {"sources": {name: {"clean": len(s), "new": len(s - known)} for name, s in sources},
             "candidates": len(candidates), "slips": len(slips), "kept": len(extra),
             "natva": sum(1 for w, near in slips.items() if near in word_list.natva_sources(w))}
    return sorted(typing), extra, slips, stats, used


def text(typing, extra):
    members = [("words", typing), ("wikipedia", extra)]
    return "{" + ",\n".join(
        f'"{name}": [\n' + ",\n".join(json.dumps(w, ensure_ascii=False) for w in words) + "\n]"
        for name, words in members) + "}\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--data", default=os.path.join(HERE, "..", "..", "data"))
    ap.add_argument("--wikipedia", default=os.environ.get("KOLMIRA_PAIRS_SOURCE", DEFAULT_WIKIPEDIA),
                    help="Dakshina's wikipedia-valid.txt (left out when missing)")
    ap.add_argument("--stats", help="write the counts as JSON here")
    ap.add_argument("--slips", help="write the left-out words here: word, near word, counts")
    args = ap.parse_args()
    wikipedia = args.wikipedia if os.path.exists(args.wikipedia) else None
    if not wikipedia:
        print(f"{args.wikipedia} not found: Wikipedia text left out", file=sys.stderr)
    typing, extra, slips, stats, used = build(args.data, wikipedia)
    with open(os.path.join(args.data, "dictionary.json"), "w", encoding="utf-8", newline="\n") as f:
        f.write(text(typing, extra))
    if args.slips:
        with open(args.slips, "w", encoding="utf-8", newline="\n") as f:
            f.writelines(f"{w}\t{near}\t{used(w)}\t{used(near)}\n" for w, near in sorted(slips.items()))
    if args.stats:
        with open(args.stats, "w", encoding="utf-8") as f:
            json.dump(stats, f, ensure_ascii=False, indent=1)
    print(f"spell words: {len(typing)} listed + {len(extra)} from Wikipedia and the loanword "
          f"lists; {stats}", file=sys.stderr)


if __name__ == "__main__":
    main()
