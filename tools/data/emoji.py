#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Generates the emoji tables under data/emoji/:

  names.json      English name -> emoji, from npm gemoji (MIT): for each emoji in
                  the package's order, its names and then its tags; a key is kept
                  when it is 1 to 15 characters of a-z, 0-9, "!", "+", "-" and space.
  bengali.json    Bengali word -> at most 8 emoji, from the Unicode CLDR bn
                  annotations (npm cldr-annotations-full and
                  cldr-annotations-derived-full, Unicode licence): single-word
                  keywords and names, the country of every flag name
                  ("পতাকা: দেশ") and the keycap names "#" and "*". Skin-tone
                  variants are skipped, symbols that are not emoji are dropped,
                  every emoji is written fully qualified (with U+FE0F where the
                  emoji data wants it) and each list is in emoji order.
  emoticons.json  [emoticon, emoji] pairs, from the rules in EMOTICONS (no input).

Emoji data (the set of emoji, their fully qualified forms and their order) comes
from npm unicode-emoji-json (MIT).
Usage: emoji.py --npm DIR --out data/emoji, where DIR holds the unpacked npm
packages as DIR/<package name>/. With --emoticons-only only emoticons.json is
written (it needs no input).
"""

import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bengali import pre  # noqa: E402

NAME_KEY = re.compile(r"^[a-z0-9!+\- ]{1,15}$")
BENGALI_WORD = re.compile("^[\u0980-\u09ff\u200c\u200d]+$")
SKIN_TONES = set(chr(c) for c in range(0x1F3FB, 0x1F400))
MAX_BENGALI = 8


def _cross(heads, tails):
    return [h + t for h in heads for t in tails]


def emoticons():
    """The emoticon table: (emoji, its emoticons in order), emoji in order."""
    sad = [":(", ":[", ":-(", ":-[", "=(", "=[", "=-(", "=-["]
    eyes = [":)", ":]", ":D", ":-)", ":-]", ":-D", "=)", "=]", "=D", "=-)", "=-]", "=-D"]
    tear = _cross([":,", ":'", "=,", "='"], ["(", "[", "|", "-(", "-[", "-|"])
    joy = _cross([":,", ":'", "=,", "='"], [")", "]", "D", "-)", "-]", "-D"])
    sob = _cross([":,'", ":',", "=,'", "=',"], ["(", "[", "-(", "-["])
    return [
        ("😠", _cross([">"], sad)),
        ("😊", _cross([":", ":-", "=", "=-"], ['")', '"]', '"D'])),
        ("💔", ["<\\3", "</3"]),
        ("😕", [":/", ":\\", ":-/", ":-\\", "=/", "=\\", "=-/", "=-\\"]),
        ("😢", tear),
        ("😦", sad),
        ("❤️", ["<3"]),
        ("👿", _cross(["]"], sad)),
        ("😇", _cross(["o", "O", "0"], eyes)),
        ("😂", joy),
        ("😗", [":*", ":-*", "=*", "=-*"]),
        ("😆", ["x)", "x]", "xD", "x-)", "x-]", "x-D", "X)", "X]", "X-)", "X-]", "X-D"]),
        ("👨", [":3", ":-3", "=3", "=-3", ";3", ";-3", "x3", "x-3", "X3", "X-3"]),
        ("😐", [":|", ":-|", "=|", "=-|"]),
        ("😶", [":-"]),
        ("😮", _cross([":", ":-", "=", "=-"], ["o", "O", "0"])),
        ("😡", [":@", ":-@", "=@", "=-@"]),
        ("😄", [":D", ":-D", "=D", "=-D"]),
        ("😃", [":)", ":]", ":-)", ":-]", "=)", "=]", "=-)", "=-]"]),
        ("😈", _cross(["]"], eyes)),
        ("😭", sob),
        ("😛", _cross([":", ":-", "=", "=-"], ["p", "P", "d"])),
        ("😝", ["xP", "x-p", "x-P", "x-d", "Xp", "Xd", "X-p", "X-P", "X-d"]),
        ("😜", [";p", ";P", ";d", ";-p", ";-P", ";-d"]),
        ("😎", ["8)", "8]", "8D", "8-)", "8-]", "8-D", "B)", "B]", "B-)", "B-]", "B-D"]),
        ("😓", _cross([",", "'"], sad)),
        ("😅", _cross([",", "'"], eyes)),
        ("😒", _cross([":", ":-", "=", "=-"], ["$", "s", "z", "S", "Z"])),
        ("😉", [";)", ";]", ";D", ";-)", ";-]", ";-D"]),
    ]


def emoticon_pairs():
    return [[e, emoji] for emoji, group in emoticons() for e in group]


def dump_object(obj):
    """One member per line, so that a change shows as a small diff."""
    lines = [f"  {json.dumps(k, ensure_ascii=False)}: {json.dumps(v, ensure_ascii=False)}"
             for k, v in obj.items()]
    return "{\n" + ",\n".join(lines) + "\n}\n"


def emoticons_json():
    lines = [f"  {json.dumps(p, ensure_ascii=False)}" for p in emoticon_pairs()]
    return "[\n" + ",\n".join(lines) + "\n]\n"


def load_gemoji(npm):
    """gemoji ships an ES module; node turns it into JSON."""
    import subprocess
    script = ("import(process.argv[1]).then(m => "
              "process.stdout.write(JSON.stringify(m.gemoji)))")
    out = subprocess.run(["node", "-e", script, os.path.join(npm, "gemoji", "index.js")],
                         check=True, capture_output=True).stdout
    return json.loads(out)


def names_table(gemoji):
    table = {}
    for entry in gemoji:
        for key in entry["names"] + entry["tags"]:
            if NAME_KEY.match(key):
                emojis = table.setdefault(key, [])
                if entry["emoji"] not in emojis:
                    emojis.append(entry["emoji"])
    return table


def bengali_table(npm):
    def annotations(package, folder):
        path = os.path.join(npm, package, folder, "bn", "annotations.json")
        with open(path, encoding="utf-8") as f:
            return json.load(f)[folder]["annotations"]

    with open(os.path.join(npm, "unicode-emoji-json", "data-ordered-emoji.json"),
              encoding="utf-8") as f:
        ordered = json.load(f)
    rank = {e: i for i, e in enumerate(ordered)}
    qualified = {e.replace("\ufe0f", ""): e for e in ordered}

    table = {}
    dropped = set()
    names = {}  # emoji -> its normalised name (tts), to rank the lists

    def add(word, emoji):
        word = pre(word.strip())
        if not BENGALI_WORD.match(word) and word not in ("#", "*"):
            return
        table.setdefault(word, [])
        if emoji not in table[word]:
            table[word].append(emoji)

    def closeness(word, emoji):
        """0 when the word is the emoji's name, 1 when the name holds it, else 2."""
        name = names.get(emoji, "")
        if word == name or name.endswith(": " + word):
            return 0
        return 1 if word in re.split("[\\s:,]+", name) else 2

    sources = [annotations("cldr-annotations-full", "annotations"),
               annotations("cldr-annotations-derived-full", "annotationsDerived")]
    for source in sources:
        for chars, entry in source.items():
            if any(c in SKIN_TONES for c in chars):
                continue
            emoji = qualified.get(chars.replace("\ufe0f", ""))
            if emoji is None:
                dropped.add(chars)
                continue
            tts = entry.get("tts", [])
            names.setdefault(emoji, pre(tts[0]) if tts else "")
            for text in entry.get("default", []) + tts:
                add(text, emoji)
            for text in tts:
                label, _, name = text.partition(":")
                if name and label.strip() in ("পতাকা", "কিক্যাপ"):
                    add(name, emoji)
    for word, emojis in table.items():
        emojis.sort(key=lambda e: (closeness(word, e), rank[e]))
        del emojis[MAX_BENGALI:]
    return dict(sorted(table.items())), dropped


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--npm", help="folder of unpacked npm packages")
    ap.add_argument("--out", default="data/emoji")
    ap.add_argument("--emoticons-only", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)

    def write(name, text):
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)

    write("emoticons.json", emoticons_json())
    if args.emoticons_only:
        return
    names = names_table(load_gemoji(args.npm))
    write("names.json", dump_object(names))
    bengali, dropped = bengali_table(args.npm)
    write("bengali.json", dump_object(bengali))
    print(f"emoji: {len(emoticon_pairs())} emoticons; {len(names)} names, "
          f"{sum(map(len, names.values()))} pairs; {len(bengali)} Bengali words, "
          f"{sum(map(len, bengali.values()))} pairs; {len(dropped)} non-emoji symbols dropped",
          file=sys.stderr)


if __name__ == "__main__":
    main()
