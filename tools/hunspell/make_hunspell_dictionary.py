#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes Kolmira's Bengali word list as a hunspell dictionary (NAME.aff and
NAME.dic), for the programs that read hunspell dictionaries themselves
(LibreOffice, Firefox, Thunderbird).

The words are the spell word list and the English-in-Bengali words the input
method types; the endings are the typing engine's suffix table, as one suffix
class whose conditions say what a stem must end in, the same rules as
app/spell/word_forms.cpp: an ending that starts with a vowel sign follows a
consonant, one that starts with র (not the plural রা) or য় follows a vowel,
the bare locative য় follows া or ো only; none follows a hasanta, and a stem of
one letter takes none.

Compounds are a word of three characters or more (not ending in a hasanta)
and one of the compound heads learned from the list
(tools/data/compound_heads.py), perhaps with an ending, as in the checker;
CHECKCOMPOUNDREP refuses a compound that is a listed word with one REP slip.

Words are written with ড় ঢ় য় as one character each, as the input method types
them; ICONV reads the two-character forms as those, and ৎ written as ত,
hasanta and ZWJ (as text from before ৎ had a code of its own writes it) as
ৎ. Joiners are ignored (IGNORE), the common Bengali slips are REP and MAP
entries so that hunspell's own guesses find the meant word first. A word
with ং or ঙ্ before ক খ গ ঘ is listed in both spellings, which the spelling
rules allow, as the checker accepts both.

hunspell knows no word frequencies and offers the first word its REP entries
make, so a slip of an everyday word often gets a rarer word first. Each word
used at least PH_MIN_USES times in the frequency table carries its common
slips (a confused letter, a vowel sign, hasanta, ya-phala or chandrabindu
left out or put in) as ph: fields, which hunspell tries before anything
else; a slip two such words share goes to the commoner one, and slips that
are listed words are left out.

A slip of an everyday word can read as a rare stem and an ending (মণে, মণ
with ে, for মনে; আমকে, আম with কে, for আমাকে), which hunspell would accept.
As in the checker, such a slip is a forbidden word (FORBIDDENWORD) when the
word it is a slip of is used at least FORBID_MIN_USES times and
FORBID_COMMONER_BY times as often as the stem.

Usage: make_hunspell_dictionary.py WORDS.json LOANWORDS.tsv SUFFIXES.json HEADS.txt FREQUENCY.tsv OUT_PREFIX
"""

import collections
import json
import sys
import unicodedata

NUKTA_JOINED = {"\u09a1\u09bc": "\u09dc", "\u09a2\u09bc": "\u09dd", "\u09af\u09bc": "\u09df"}
KHANDA_TA_OLD = {"\u09a4\u09cd\u200d": "\u09ce", "\u09ce\u200d": "\u09ce"}
VELARS = "কখগঘ"
VOWEL_SIGNS = "\u09be\u09bf\u09c0\u09c1\u09c2\u09c3\u09c4\u09c7\u09c8\u09cb\u09cc\u09d7"
INDEPENDENT_VOWELS = "অআইঈউঊঋএঐওঔ"
CONSONANTS = "".join(chr(c) for c in range(0x0995, 0x09BA)) + "\u09dc\u09dd\u09df"
HASANTA = "\u09cd"
# Written apart from their noun, or a slip (পুর্ণ for পূর্ণ): never an ending.
REFUSED_ENDING_PARTS = ["থেকে", "দিয়ে", "নিয়ে", "ছাড়া", "দিকে", "পুর্ণ"]
# Letters and signs people put for one another, most common first.
CONFUSED = ["িী", "ুূ", "শষস", "নণ", "জয", "র\u09dc", "ড\u09dc", "ঢ\u09dd", "ইঈ", "উঊ", "ংঙ", "তৎ"]
MIN_COMPOUND_PART = 3  # characters
MODIFIER_FLAG = "B"
HEAD_FLAG = "E"
FORBIDDEN_FLAG = "X"
# Consonants a ya-phala is most often left off.
YA_PHALA = "কখগচজতথদধনপবভমলশষসহ"


def house_form(text):
    """NFC, then ড় ঢ় য় as one character each."""
    text = unicodedata.normalize("NFC", text)
    for apart, joined in NUKTA_JOINED.items():
        text = text.replace(apart, joined)
    return text


def condition(ending):
    """The hunspell condition on the stem an ending fits."""
    first = ending[0]
    vowel_final = "[" + VOWEL_SIGNS + INDEPENDENT_VOWELS + "]"
    if first in VOWEL_SIGNS or first == HASANTA:
        return "[" + CONSONANTS + "]"
    if first == "\u09df":
        return vowel_final if ending.startswith("\u09df\u09c7") else "[\u09be\u09cb]"
    if first == "র" and not ending.startswith("রা"):
        return vowel_final
    return "[^" + HASANTA + "\u200c\u200d]"


def other_nasal_spelling(word):
    """The word with ং before ক খ গ ঘ written ঙ্ and ঙ্ there written ং, or None."""
    out, i, changed = [], 0, False
    while i < len(word):
        c = word[i]
        if c == "ং" and word[i + 1:i + 2] in tuple(VELARS):
            out.append("ঙ" + HASANTA)
            changed = True
        elif c == "ঙ" and word[i + 1:i + 2] == HASANTA and word[i + 2:i + 3] in tuple(VELARS):
            out.append("ং")
            i += 1
            changed = True
        else:
            out.append(c)
        i += 1
    return "".join(out) if changed else None


def read_words(words_json, loanwords_tsv):
    with open(words_json, encoding="utf-8") as f:
        lists = json.load(f)
    words = {house_form(w) for value in lists.values() for w in value}
    with open(loanwords_tsv, encoding="utf-8") as f:
        for line in f:
            _, _, bengali = line.rstrip("\n").partition("\t")
            if bengali:
                words.add(house_form(bengali))
    words |= {other for other in map(other_nasal_spelling, words) if other}
    return sorted(w for w in words if w and "/" not in w and not w.isspace())


def read_endings(suffixes_json):
    with open(suffixes_json, encoding="utf-8") as f:
        table = json.load(f)
    endings = {house_form(v) for v in table.values()}
    refused = [house_form(p) for p in REFUSED_ENDING_PARTS]
    return sorted(e for e in endings if e and not any(p in e for p in refused))


def affix_file(words, endings):
    letters = collections.Counter(c for w in words for c in w)
    lines = [
        "# Kolmira's Bengali dictionary for hunspell, generated from its spell word list",
        "# and the typing engine's suffix table. GPL-3.0-or-later.",
        "SET UTF-8",
        "LANG bn_BD",
        "TRY " + "".join(c for c, _ in letters.most_common()),
        "WORDCHARS " + "".join(sorted(set(VOWEL_SIGNS + HASANTA + "\u0981\u0982\u0983\u09bc"
                                          + "০১২৩৪৫৬৭৮৯\u200c\u200d"))),
        "IGNORE \u200c\u200d",
        "",
        f"ICONV {len(NUKTA_JOINED) + len(KHANDA_TA_OLD)}",
    ]
    lines += [f"ICONV {apart} {joined}"
              for apart, joined in (NUKTA_JOINED | KHANDA_TA_OLD).items()]
    rep = []
    for group in CONFUSED:
        rep += [(a, b) for a in group for b in group if a != b]
    rep += [(c, c + HASANTA + "য") for c in YA_PHALA]
    rep += [(c + HASANTA + "য", c) for c in YA_PHALA]
    lines += ["", f"REP {len(rep)}"] + [f"REP {a} {b}" for a, b in rep]
    maps = [g if all(len(c) == 1 for c in g) else "".join(f"({c})" for c in g) for g in CONFUSED]
    lines += ["", f"MAP {len(maps)}"] + [f"MAP {m}" for m in maps]
    lines += ["", f"COMPOUNDMIN {MIN_COMPOUND_PART}", "COMPOUNDWORDMAX 2",
              f"COMPOUNDBEGIN {MODIFIER_FLAG}", f"COMPOUNDEND {HEAD_FLAG}", "CHECKCOMPOUNDREP",
              "MAXCPDSUGS 0", f"FORBIDDENWORD {FORBIDDEN_FLAG}"]
    lines += ["", f"SFX A Y {len(endings)}"]
    lines += [f"SFX A 0 {e} {condition(e)}" for e in endings]
    return "\n".join(lines) + "\n"


PH_MIN_USES = 200
SIGNS_LEFT_OUT = VOWEL_SIGNS.replace("\u09d7", "") + "\u0981"


def read_frequency(frequency_tsv):
    counts = {}
    with open(frequency_tsv, encoding="utf-8") as f:
        for line in f:
            word, _, count = line.rstrip("\n").partition("\t")
            if count:
                counts[house_form(word)] = int(count)
    return counts


def slips_of(word):
    """The word with one common slip."""
    for i, c in enumerate(word):
        for group in CONFUSED:
            if c in group:
                for other in group.replace(c, ""):
                    yield word[:i] + other + word[i + 1:]
        if c in SIGNS_LEFT_OUT or c == HASANTA:
            yield word[:i] + word[i + 1:]
        if word.startswith(HASANTA + "য", i):
            yield word[:i] + word[i + 2:]
        if 0 < i and word[i - 1] in CONSONANTS and c in CONSONANTS:
            yield word[:i] + HASANTA + word[i:]


def everyday_slips(words, frequency):
    """Word -> the slips of it that hunspell should answer with it."""
    listed = set(words)
    meant = {}
    for word, count in frequency.items():
        if count < PH_MIN_USES or word not in listed:
            continue
        for slip in slips_of(word):
            if slip not in listed and (slip not in meant or frequency[meant[slip]] < count):
                meant[slip] = word
    slips = collections.defaultdict(list)
    for slip, word in meant.items():
        slips[word].append(slip)
    return slips


FORBID_MIN_USES = 50
FORBID_COMMONER_BY = 20


def forbidden_slips(words, endings, frequency):
    """Slips of everyday words that read as a far rarer listed stem and an
    ending, sorted."""
    listed = set(words)
    endings = set(endings)
    forbidden = set()
    for word, count in frequency.items():
        if count < FORBID_MIN_USES or word not in listed:
            continue
        for slip in slips_of(word):
            if slip in listed or slip in forbidden:
                continue
            for cut in range(2, len(slip)):
                stem = slip[:cut]
                if (slip[cut:] in endings and stem in listed
                        and frequency.get(stem, 0) * FORBID_COMMONER_BY < count):
                    forbidden.add(slip)
                    break
    return sorted(forbidden)


def flags(word, heads):
    """A stem of one letter takes no ending; a word of three letters or more
    not ending in a hasanta may start a compound."""
    out = ""
    if len(word) >= 2:
        out += "A"
    if len(word) >= MIN_COMPOUND_PART and word[-1] not in HASANTA + "\u200c\u200d":
        out += MODIFIER_FLAG
    if word in heads:
        out += HEAD_FLAG
    return "/" + out if out else ""


def dic_file(words, heads, slips, forbidden):
    lines = [str(len(words) + len(forbidden))]
    lines += [w + flags(w, heads) + "".join(" ph:" + s for s in sorted(slips.get(w, [])))
              for w in words]
    lines += [w + "/" + FORBIDDEN_FLAG for w in forbidden]
    return "\n".join(lines) + "\n"


def read_heads(heads_txt):
    with open(heads_txt, encoding="utf-8") as f:
        return {house_form(line.strip()) for line in f if line.strip()}


def main():
    if len(sys.argv) != 7:
        sys.exit(__doc__.strip().splitlines()[-1])
    words_json, loanwords_tsv, suffixes_json, heads_txt, frequency_tsv, out = sys.argv[1:]
    words = read_words(words_json, loanwords_tsv)
    heads = read_heads(heads_txt) & set(words)
    endings = read_endings(suffixes_json)
    with open(out + ".aff", "w", encoding="utf-8", newline="\n") as f:
        f.write(affix_file(words, endings))
    frequency = read_frequency(frequency_tsv)
    forbidden = forbidden_slips(words, endings, frequency)
    with open(out + ".dic", "w", encoding="utf-8", newline="\n") as f:
        f.write(dic_file(words, heads, everyday_slips(words, frequency), forbidden))
    print(f"{out}.dic: {len(words)} words, {len(endings)} endings, {len(forbidden)} slips forbidden")


if __name__ == "__main__":
    main()
