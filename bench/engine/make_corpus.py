#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the replay corpus of the keystroke benchmark.

real.txt: running Bengali text from the Bengali message catalogues of Debian's
libreoffice-l10n-bn (MPL-2.0), turned into Roman keys by tools/data/romanize.py,
which checks every spelling against our own parser. Messages are kept in
catalogue order; a message is kept only when every Bengali word in it
round-trips, so each line is real running text. Stops at --words words.

adversarial.txt: words made of the largest blocks, up to 30 letters.

Usage: make_corpus.py --deb PATH.deb --kolmira BUILD/tools/kolmira/kolmira --out DIR
"""

import argparse
import gettext
import os
import re
import subprocess
import sys
import tempfile

WORD = re.compile("[\u0980-\u09ff\u200c\u200d]+")
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def messages(deb):
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["dpkg-deb", "-x", deb, tmp], check=True)
        found = []
        for folder, _, files in os.walk(tmp):
            found += [os.path.join(folder, f) for f in files if f.endswith(".mo")]
        for path in sorted(found):
            with open(path, "rb") as f:
                catalogue = gettext.GNUTranslations(f)
            for key, text in catalogue._catalog.items():
                if isinstance(text, str) and key and WORD.search(text):
                    yield text


def romanize(words, kolmira):
    script = os.path.join(ROOT, "tools", "data", "romanize.py")
    out = subprocess.run(["/usr/bin/python3", script, "--kolmira", kolmira],
                         input="\n".join(words) + "\n", capture_output=True, text=True, check=True)
    return dict(zip(words, out.stdout.split("\n")))


def adversarial():
    units = ["chchh", "ngksh", "kkhm", "ngkkh", "shsh", "ngjh", "o", "a", "chchho", "ngkshO"]
    lines = []
    for unit in units:
        word = (unit * 30)[:30]
        lines.append(word)
    lines += ["kkhmngkshchchh", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "oioioioioioioioioioioioioioioi",
              "rrirrirrirrirrirrirrirrirrirri", "jjhjjhjjhjjhjjhjjhjjhjjhjjhjjh"]
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("--kolmira", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--words", type=int, default=6000)
    args = parser.parse_args()

    texts = list(dict.fromkeys(messages(args.deb)))
    vocabulary = sorted({w for t in texts for w in WORD.findall(t)})
    roman = romanize(vocabulary, args.kolmira)
    lines, count = [], 0
    for text in texts:
        words = WORD.findall(text)
        if not words or not all(roman.get(w) for w in words):
            continue
        lines.append(" ".join(roman[w] for w in words))
        count += len(words)
        if count >= args.words:
            break
    with open(os.path.join(args.out, "real.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(args.out, "adversarial.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(adversarial()) + "\n")
    print(f"{count} words in {len(lines)} lines; vocabulary {len(vocabulary)}, "
          f"round-tripped {sum(1 for w in vocabulary if roman.get(w))}", file=sys.stderr)


if __name__ == "__main__":
    main()
