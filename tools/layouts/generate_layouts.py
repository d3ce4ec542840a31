#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes Kolmira layout files from the Bengali layouts of xkeyboard-config.

Reads the XKB symbol files "bd" and "in" (Debian package xkb-data) and writes
one JSON layout file per Bengali variant: levels 1 and 2 of a key become the
"Normal" entries of its unshifted and shifted key labels, levels 3 and 4 the
"AltGr" entries. The numeric pad, which these layouts leave to the generic
keypad, gets Bengali digits.

Usage: generate_layouts.py [--symbols DIR] [--out DIR] [--check]
With --check nothing is written; the exit status is 1 when a committed file
differs from what would be generated.
"""

import argparse
import json
import os
import re
import subprocess
import sys

# XKB key name -> (unshifted label, shifted label) of the engine's key table.
KEY_LABELS = {
    "TLDE": ("Grave", "Tilde"),
    "AE01": ("1", "Exclaim"), "AE02": ("2", "At"), "AE03": ("3", "Hash"),
    "AE04": ("4", "Dollar"), "AE05": ("5", "Percent"), "AE06": ("6", "Circum"),
    "AE07": ("7", "Ampersand"), "AE08": ("8", "Asterisk"), "AE09": ("9", "ParenLeft"),
    "AE10": ("0", "ParenRight"), "AE11": ("Minus", "UnderScore"), "AE12": ("Equals", "Plus"),
    "AD11": ("BracketLeft", "BraceLeft"), "AD12": ("BracketRight", "BraceRight"),
    "AC10": ("Semicolon", "Colon"), "AC11": ("Apostrophe", "Quote"),
    "AB08": ("Comma", "Less"), "AB09": ("Period", "Greater"), "AB10": ("Slash", "Question"),
    "BKSL": ("BackSlash", "Bar"),
}
for row, letters in (("AD", "qwertyuiop"), ("AC", "asdfghjkl"), ("AB", "zxcvbnm")):
    for i, letter in enumerate(letters, start=1):
        KEY_LABELS["%s%02d" % (row, i)] = (letter, letter.upper())

# Keysym names of the printable ASCII characters.
ASCII_KEYSYMS = {
    "space": " ", "exclam": "!", "quotedbl": '"', "numbersign": "#", "dollar": "$",
    "percent": "%", "ampersand": "&", "apostrophe": "'", "parenleft": "(",
    "parenright": ")", "asterisk": "*", "plus": "+", "comma": ",", "minus": "-",
    "period": ".", "slash": "/", "colon": ":", "semicolon": ";", "less": "<",
    "equal": "=", "greater": ">", "question": "?", "at": "@", "bracketleft": "[",
    "backslash": "\\", "bracketright": "]", "asciicircum": "^", "underscore": "_",
    "grave": "`", "braceleft": "{", "bar": "|", "braceright": "}", "asciitilde": "~",
}
for c in "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789":
    ASCII_KEYSYMS[c] = c

# Numeric pad: Bengali digits, operators as printed on the keys.
NUMPAD = {"Num%d" % d: chr(0x09E6 + d) for d in range(10)}
NUMPAD.update({"NumDecimal": ".", "NumAdd": "+", "NumSubtract": "-",
               "NumMultiply": "*", "NumDivide": "/"})

NO_SYMBOL = object()   # level left as it is (NoSymbol)
VOID = None            # level explicitly empty (voidsymbol)

LICENCE = ("MIT/X11-style licence of xkeyboard-config: permission to use, copy, "
           "modify, distribute and sell is granted provided the copyright notices "
           "are kept; see /usr/share/doc/xkb-data/copyright")


def keysym_text(sym, where):
    """The text a keysym types, VOID or NO_SYMBOL."""
    if sym == "NoSymbol":
        return NO_SYMBOL
    if sym == "voidsymbol":
        return VOID
    m = re.fullmatch(r"U([0-9A-Fa-f]{4,6})", sym)
    if m:
        return chr(int(m.group(1), 16))
    m = re.fullmatch(r"0x([0-9A-Fa-f]+)", sym)
    if m:
        value = int(m.group(1), 16)
        if value >= 0x1000000:
            return chr(value - 0x1000000)
        if 0x20 <= value <= 0xFF:
            return chr(value)
    if sym in ASCII_KEYSYMS:
        return ASCII_KEYSYMS[sym]
    raise ValueError("%s: unknown keysym %r" % (where, sym))


def strip_comments(text):
    return re.sub(r"//[^\n]*|#[^\n]*", "", text)


def sections(path):
    """Maps each xkb_symbols section name of a file to its body text."""
    text = strip_comments(open(path, encoding="utf-8").read())
    found = {}
    for m in re.finditer(r'xkb_symbols\s+"([^"]+)"\s*\{', text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        found[m.group(1)] = text[m.end():i - 1]
    return found


class Variant:
    def __init__(self):
        self.name = None
        self.explicit_type = False
        self.keys = {}   # xkb key name -> list of (keysym, section) per level


def load(symbols_dir, file_name, section, variant, cache):
    if file_name not in cache:
        path = os.path.join(symbols_dir, file_name)
        cache[file_name] = sections(path) if os.path.exists(path) else {}
    body = cache[file_name].get(section)
    if body is None:
        raise ValueError("missing section %s(%s)" % (file_name, section))
    where = "%s(%s)" % (file_name, section)
    statement = re.compile(
        r'include\s+"(?P<inc>[^"]+)"'
        r'|name\s*\[\s*Group1\s*\]\s*=\s*"(?P<name>[^"]*)"'
        r'|key\.type(?:\[\s*group1\s*\])?\s*=\s*"(?P<type>[^"]*)"'
        r'|key\s*<(?P<key>[A-Z0-9]+)>\s*\{(?P<def>[^}]*)\}', re.I)
    for m in statement.finditer(body):
        if m.group("inc"):
            inc = re.fullmatch(r"([^()]+)(?:\(([^()]+)\))?", m.group("inc"))
            load(symbols_dir, inc.group(1), inc.group(2) or
                 next(iter(cache.setdefault(inc.group(1), sections(os.path.join(
                     symbols_dir, inc.group(1)))))), variant, cache)
        elif m.group("name") is not None:
            variant.name = m.group("name")
        elif m.group("type") is not None:
            variant.explicit_type = True
        elif m.group("key"):
            levels = re.search(r"\[([^\]]*)\]", m.group("def"))
            if not levels:
                continue
            syms = [s.strip() for s in levels.group(1).split(",") if s.strip()]
            current = variant.keys.setdefault(m.group("key"), [])
            for level, sym in enumerate(syms):
                while len(current) <= level:
                    current.append(("NoSymbol", where))
                if sym != "NoSymbol":
                    current[level] = (sym, where)


def layout_table(variant):
    table = {}
    for key, levels in sorted(variant.keys.items()):
        if key not in KEY_LABELS:
            continue
        unshifted, shifted = KEY_LABELS[key]
        levels = [keysym_text(sym, where) for sym, where in levels]
        levels = [None if t is NO_SYMBOL else t for t in levels]
        if len(levels) == 1 and not variant.explicit_type:
            # A one-level key types the same character with Shift held.
            levels = levels * 2
        names = ["Key_%s_Normal" % unshifted, "Key_%s_Normal" % shifted,
                 "Key_%s_AltGr" % unshifted, "Key_%s_AltGr" % shifted]
        for name, text in zip(names, levels):
            if text:
                table[name] = text
    table.update(NUMPAD)
    return dict(sorted(table.items()))


def xkb_data_version():
    try:
        out = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "xkb-data"],
                             capture_output=True, text=True, check=True).stdout.strip()
        return out or "unknown"
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def generate(symbols_dir):
    version = xkb_data_version()
    cache = {}
    documents = {}
    for file_name in ("bd", "in"):
        cache[file_name] = sections(os.path.join(symbols_dir, file_name))
        for section in list(cache[file_name]):
            variant = Variant()
            load(symbols_dir, file_name, section, variant, cache)
            if not variant.name or "Bangla" not in variant.name:
                continue
            stem = "%s-%s" % (file_name, section)
            documents[stem + ".json"] = {
                "name": variant.name,
                "source": "xkeyboard-config, Debian package xkb-data %s: symbols/%s, "
                          "variant \"%s\"" % (version, file_name, section),
                "licence": LICENCE,
                "generator": "tools/layouts/generate_layouts.py; numeric-pad entries "
                             "(Bengali digits) added by the generator",
                "layout": layout_table(variant),
            }
    return documents


def render(document):
    return json.dumps(document, ensure_ascii=False, indent=2) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--symbols", default="/usr/share/X11/xkb/symbols")
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "data", "layouts"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    documents = generate(args.symbols)
    if not documents:
        print("no Bengali layouts found in %s" % args.symbols, file=sys.stderr)
        return 1
    stale = []
    for file_name, document in sorted(documents.items()):
        path = os.path.join(args.out, file_name)
        text = render(document)
        if args.check:
            try:
                current = open(path, encoding="utf-8").read()
            except OSError:
                current = None
            # The package version may differ between machines; compare the rest.
            strip = lambda t: re.sub(r'"source": "[^"]*"', "", t or "")
            if strip(current) != strip(text):
                stale.append(file_name)
            continue
        os.makedirs(args.out, exist_ok=True)
        tmp = path + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, path)
        print("%s: %s, %d keys" % (file_name, document["name"], len(document["layout"])))
    if stale:
        print("out of date: %s" % ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
