#!/usr/bin/python3
"""Checks the committed built-in data under data/: every file parses, has its
agreed shape and counts, keeps to the characters the engine can pack, holds the
rows the engine relies on, and (where no download is needed) is byte-identical to
what its generator produces now.

Run: /usr/bin/python3 tools/data/check.py [REPO_ROOT]. Prints one line per check
and "N passed, M failed"; exits 1 when any check failed.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import bengali  # noqa: E402
import blocks  # noqa: E402
import emoji  # noqa: E402

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "data")
ZWNJ = "\u200c"

results = []


def check(name):
    def wrap(fn):
        try:
            fn()
            results.append((name, None))
        except Exception as e:  # a failed check reports and the run goes on
            results.append((name, f"{type(e).__name__}: {e}"))
        return fn
    return wrap


def read(name):
    with open(os.path.join(DATA, name), encoding="utf-8", newline="") as f:
        return f.read()


def load(name):
    return json.loads(read(name))


def expect(cond, message):
    if not cond:
        raise AssertionError(message)


def word_list():
    return read("words.txt").split("\n")[:-1]


# ----------------------------------------------------------------- word list
@check("words.txt: sorted, unique, LF, clean words only, at least 140,000")
def _():
    text = read("words.txt")
    expect("\r" not in text and text.endswith("\n"), "LF line ends with a final newline")
    words = text.split("\n")[:-1]
    expect(len(words) >= 140_000, f"{len(words)} words")
    expect(words == sorted(set(words)), "sorted by code point without duplicates")
    bad = [(w, bengali.why_unclean(w)) for w in words if bengali.why_unclean(w)]
    expect(not bad, f"unclean words: {bad[:5]}")
    unnormal = [w for w in words if bengali.pre(w) != w]
    expect(not unnormal, f"not normalised: {unnormal[:5]}")


@check("words.txt: common words and the precomposed nukta letters")
def _():
    words = set(word_list())
    for w in ["আমি", "তুমি", "বাংলা", "বাংলাদেশ", "কথা", "জ্ঞান", "ওড়া", "নয়", "সৎ",
              "পড়া", "আষাঢ়"]:
        w = bengali.pre(w)
        expect(w in words, f"{w} missing")
    expect(not any("\u09bc" in w for w in words), "no nukta left")


@check("dictionary.json: object of string arrays holding exactly the word list")
def _():
    d = load("dictionary.json")
    expect(isinstance(d, dict) and d, "top level is a non-empty object")
    for name, value in d.items():
        expect(isinstance(value, list) and all(isinstance(s, str) for s in value),
               f"member {name} is an array of strings")
    union = {s for value in d.values() for s in value}
    expect(union == set(word_list()), "same words as words.txt")


# ------------------------------------------------------------ search tables
@check("blocks.json, optional_marks.json, alphabet.json: byte-identical to blocks.py")
def _():
    for name, text in blocks.outputs().items():
        expect(read(name) == text, f"{name} differs from the generator's output")


@check("blocks.json: the 166 keys in order, counts, only 'o' optional")
def _():
    b = load("blocks.json")
    expect(list(b) == blocks.KEYS and len(b) == 166, "key order")
    for key, block in b.items():
        expect(block["count"] == len(block["transliterate"]) > 0, f"{key} count")
        expect(("entireBlockOptional" in block) == (key == "o"), f"{key} optional flag")
        for s in block["transliterate"]:
            ok = bengali.packable(s) or (key.isdigit() and s == key)
            expect(ok, f"{key}: {s!r} cannot be packed")


@check("blocks.json: the longest-prefix walk reaches the 11 non-key prefixes")
def _():
    keys = set(load("blocks.json"))
    prefixes = {k[:i] for k in keys for i in range(1, len(k))}
    walkable_non_keys = prefixes - keys
    expect(walkable_non_keys == {"chc", "chch", "gd", "jn", "ngkk", "ngks", "ns", "rr",
                                 "shs", "tht", "t`"}, sorted(walkable_non_keys))


TELLING_BLOCKS = {
    "k": ["ক"], "b": ["ব"], "f": ["ফ"], "q": ["ক"], "v": ["ভ"], "t``": ["ৎ"],
    "l": ["ল"], "m": ["ম"], "p": ["প"],
    "d": ["ড", "দ"], "c": ["চ", "ছ"], "g": ["গ", "জ্ঞ"], "t": ["ট", "ত", "ৎ"],
    "s": ["শ", "ষ", "স"], "n": ["ঁ", "ং", "ঙ", "ঞ", "ণ", "ন"], "r": ["র", "ড়", "ঢ়", "হ্র"],
    "h": ["ঃ", "হ", "হ্", "হ্" + ZWNJ],
    "kh": ["খ", "ক্ষ", "কঃ", "কহ", "কহ্", "কহ্" + ZWNJ, "ক্ঃ", "ক্হ", "ক্হ্", "ক্হ্" + ZWNJ],
    "o": ["অ", "ও", "ো", "অ্য", "য়", "য়ো"], "O": ["অ", "ও", "ো", "অ্য", "য়", "য়ো"],
    "i": ["ই", "ঈ", "ি", "ী", "য়ি", "য়ী"], "u": ["উ", "ঊ", "ু", "ূ", "য়ু", "য়ূ"],
    "0": ["০", "0", "শূন্য"], "1": ["১", "1", "এক"], "9": ["৯", "9", "নয়"],
}


@check("blocks.json: telling rows")
def _():
    b = load("blocks.json")
    for key, row in TELLING_BLOCKS.items():
        expect(b[key]["transliterate"] == [bengali.pre(s) for s in row], f"row {key}")
    single = sorted(k for k, v in b.items() if v["count"] == 1)
    expect(single == sorted(["b", "f", "k", "l", "m", "p", "q", "v", "t``"]), single)
    a = b["a"]["transliterate"]
    expect(len(a) == 14 and a[:8] == ["অ্য", "অ্যা", "এ্য", "এ্যা", "অ", "আ", "এ", "া"], a)


@check("optional_marks.json and alphabet.json: 23 marks and 61 letters")
def _():
    marks = load("optional_marks.json")
    expect(len(marks) == 23 and marks[:5] == ["ঁ", "ঃ", "্", "্ঁ", "্ঃ"], marks)
    expect(marks[5:11] == ["্ব", "্বঁ", "্বঃ", "্ব্", "্ব্ঁ", "্ব্ঃ"], marks[5:11])
    letters = load("alphabet.json")
    expect(len(letters) == 61 == len(set(letters)), len(letters))
    expect(letters[0] == "অ" and letters[-1] == "্" and "ৎ" in letters, letters)


def search(word, b, marks, words, prefixes):
    """The engine's block walk over the word list, for checking the tables."""
    def head(f):
        for n in range(min(5, len(f)), 0, -1):
            if f[:n] in b:
                return f[:n]
        return None

    def extend(nodes, texts):
        return [n + t for n in nodes for t in texts if n + t in prefixes]

    f = "".join(("O" if c in "oO" and (i == 0 or not word[i - 1].isalpha()) else
                 c.lower()) for i, c in enumerate(word) if c == "`" or c.isalnum())
    key = head(f)
    if not key:
        return set()
    nodes = [s for s in b[key]["transliterate"] if s in prefixes]
    nodes += extend(nodes, marks)
    rest = f[len(key):]
    while rest:
        key = head(rest)
        if not key:
            break
        new = extend(nodes, b[key]["transliterate"])
        nodes = nodes + new if b[key].get("entireBlockOptional") else new
        nodes += extend(nodes, marks)
        rest = rest[len(key):]
    return {n for n in nodes if n in words}


@check("blocks.json with words.txt: typed words reach the expected words")
def _():
    b = load("blocks.json")
    marks = load("optional_marks.json")
    words = set(word_list())
    prefixes = {w[:i] for w in words for i in range(1, len(w) + 1)}
    cases = {
        "ami": {"আমি", "অমি"},
        "kotha": {"কথা", "কোথা", "কোঠা"},
        "Ora": {"ওরা", "ওড়া"},
        "jnan": {"জ্ঞান", "জন্মান"},
        "bangla": {"বাংলা"},
        "amar": {"আমার"},
        "shob": {"সব"},
        "kichu": {"কিছু"},
        "bhalo": {"ভালো"},
        "ki`": {"কি"},
    }
    for typed, expected in cases.items():
        found = search(typed, b, marks, words, prefixes)
        expected = {bengali.pre(w) for w in expected}
        expect(expected <= found, f"{typed}: missing {expected - found} in {sorted(found)}")


# ------------------------------------------------------------- suffix table
@check("suffix.json: one compact line, 500-800 keys of the suffix alphabet")
def _():
    text = read("suffix.json")
    expect(text.count("\n") == 1 and text.endswith("\n"), "one line")
    table = json.loads(text)
    expect(text == json.dumps(table, ensure_ascii=False, separators=(",", ":")) + "\n",
           "compact form")
    expect(500 <= len(table) <= 800, f"{len(table)} entries")
    bad = [k for k in table if not re.fullmatch("[abcdeghijklmnoprstuwyz]{1,13}", k)]
    expect(not bad, f"bad keys {bad[:5]}")
    bad = [v for v in table.values() if not v or not bengali.packable(v) or bengali.pre(v) != v]
    expect(not bad, f"bad values {bad[:5]}")


SUFFIX_ROWS = {
    "e": "ে", "i": "ই", "o": "ও", "r": "র", "y": "\u09df", "ei": "েই", "eo": "েও",
    "er": "ের", "ke": "কে", "ra": "রা", "te": "তে", "ti": "টি", "der": "দের", "era": "েরা",
    "gon": "গণ", "gulo": "গুলো", "guli": "গুলি", "gulote": "গুলোতে", "dwara": "দ্বারা",
    "khanayo": "খানায়ও", "somuhote": "সমূহতে", "tukudwarao": "টুকুদ্বারাও",
    "shombondhiyoo": "সম্বন্ধীয়ও",
}


@check("suffix.json: telling rows and the vowel-initial values")
def _():
    table = load("suffix.json")
    for key, value in SUFFIX_ROWS.items():
        expect(table.get(key) == bengali.pre(value), f"{key}: {table.get(key)!r}")
    vowel_initial = sorted(k for k, v in table.items()
                           if v[0] in bengali.VOWEL_SIGNS or v[0] in bengali.INDEPENDENT_VOWELS)
    expected = ["e", "ei", "eo", "er", "era", "erai", "erao", "ere", "erei", "ereo", "eri",
                "ero", "ete", "etei", "eteo", "i", "o"]
    expect(vowel_initial == expected, vowel_initial)
    expect(all(table[k].startswith("ে") for k in expected[:15]), "e-forms take the sign")
    for absent in ("Der", "der ", ""):
        expect(absent not in table, repr(absent))


# -------------------------------------------------------------------- emoji
@check("emoji/emoticons.json: byte-identical to emoji.py; 321 unique emoticons, 29 emoji")
def _():
    expect(read("emoji/emoticons.json") == emoji.emoticons_json(), "differs from generator")
    pairs = load("emoji/emoticons.json")
    table = dict(pairs)
    expect(len(pairs) == 321 == len(table), f"{len(pairs)} pairs, {len(table)} keys")
    expect(len(set(table.values())) == 29, "29 emoji")
    rows = {":)": "😃", ":-)": "😃", ":D": "😄", "<3": "\u2764\ufe0f", "O:)": "😇",
            "0:)": "😇", ":\\": "😕", '=-"D': "😊", ":',-[": "😭", "X-d": "😝", ":-": "😶"}
    for key, value in rows.items():
        expect(table.get(key) == value, f"{key!r} -> {table.get(key)!r}")
    expect(":) " not in table, "whole-key emoticons only")


@check("emoji/names.json: key alphabet, counts and the rows the source has")
def _():
    names = load("emoji/names.json")
    expect(1300 <= len(names) <= 1500, f"{len(names)} names")
    bad = [k for k in names if not re.fullmatch(r"[a-z0-9!+\- ]{1,15}", k)]
    expect(not bad, f"bad keys {bad[:5]}")
    expect(all(v and len(v) == len(set(v)) for v in names.values()), "non-empty unique lists")
    rows = {"+1": ["👍"], "-1": ["👎"], "100": ["💯"], "8ball": ["🎱"], "a": ["🅰️"],
            "abc": ["🔤"], "smile": ["😀", "😄"], "happy": ["😀", "😃", "😄", "😆"],
            "love": ["🥰", "😍", "💘", "❤️", "🫶"], "ok": ["👍", "🆗"], "bangladesh": ["🇧🇩"],
            "workout": ["💦", "💪", "🏃", "🏃\u200d♂️", "🏃\u200d♀️", "🏋️", "🏋️\u200d♂️",
                        "🏋️\u200d♀️"]}
    for key, value in rows.items():
        expect(names.get(key) == value, f"{key}: {names.get(key)}")
    expect(names["dog"][0] == "🐶", names["dog"])
    expect(max(map(len, names.values())) == 8, "longest list has eight")
    for absent in ("Smile", "sun", "hello"):
        expect(absent not in names, absent)


@check("emoji/bengali.json: Bengali keys, at most 8 emoji each, everyday words")
def _():
    table = load("emoji/bengali.json")
    expect(len(table) >= 2500, f"{len(table)} words")
    bad = [k for k in table if k not in ("#", "*") and
           (bengali.pre(k) != k or not re.fullmatch("[\u0980-\u09ff\u200c\u200d]+", k))]
    expect(not bad, f"bad keys {bad[:5]}")
    expect(all(1 <= len(v) <= 8 and len(set(v)) == len(v) for v in table.values()),
           "lists of 1 to 8 distinct emoji")
    expect(not any(c.isascii() for v in table.values() for e in v for c in e if c not in "#*0123456789")
           , "emoji only")
    expect(table["বাংলাদেশ"] == ["🇧🇩"] and table["ভারত"] == ["🇮🇳"], "flags")
    expect(table["#"][0] == "#️⃣", table["#"])
    expect(table["আগুন"][0] == "🔥", table["আগুন"])
    expect("😀" in table["হাসি"] and "😢" in table["কান্না"] and "📖" in table["বই"], "rows")


def main():
    passed = sum(1 for _, err in results if err is None)
    for name, err in results:
        print(("PASS " if err is None else "FAIL ") + name + (f"\n     {err}" if err else ""))
    print(f"{passed} passed, {len(results) - passed} failed")
    return 0 if passed == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
