#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes correct Bengali text for bench/spell/false_flags, one text a line:

  OUT/gtk.txt          interface strings of the Bengali translations installed
                       under /usr/share/locale (bn, bn_BD, bn_IN), without the
                       iso-codes catalogues, which the word list is made from
  OUT/libreoffice.txt  LibreOffice's Bengali interface strings (Debian's
                       libreoffice-l10n-bn), when installed or unpacked under
                       ROOT (dpkg-deb -x libreoffice-l10n-bn_*.deb ROOT)
  OUT/chat.txt         the Bengali side of bench/quality/chat.tsv (our own
                       chat sentences; the first of a token's spellings)

Mnemonic marks (_ and ~), format places (%s, %1$d, {0}, $NAME$) and markup
are taken out, so only words are left.
Usage: correct_text.py OUT_DIR [ROOT]
"""
import gettext
import glob
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LOCALES = ["bn", "bn_BD", "bn_IN"]
NOT_WORDS = re.compile(r"<[^>]*>|%[0-9$.\-]*[a-zA-Z]|\{[^}]*\}|\$[A-Z_]+\$|&[a-z]+;|[_~]")


def catalog_texts(paths):
    for path in sorted(paths):
        with open(path, "rb") as f:
            try:
                catalog = gettext.GNUTranslations(f)._catalog
            except OSError:
                continue
        for key, value in catalog.items():
            if key and value:
                for line in value.splitlines():
                    text = NOT_WORDS.sub("", line).strip()
                    if text:
                        yield text


def write(path, lines):
    lines = list(lines)
    with open(path, "w", encoding="utf-8") as f:
        f.writelines(line + "\n" for line in lines)
    print(f"{path}: {len(lines)} lines", file=sys.stderr)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: correct_text.py OUT_DIR [ROOT]")
    out = sys.argv[1]
    root = sys.argv[2] if len(sys.argv) == 3 else ""
    os.makedirs(out, exist_ok=True)
    system = [p for loc in LOCALES for p in glob.glob(f"/usr/share/locale/{loc}/LC_MESSAGES/*.mo")
              if not os.path.basename(p).startswith("iso")]
    write(os.path.join(out, "gtk.txt"), catalog_texts(system))
    office = [p for loc in LOCALES
              for p in glob.glob(f"{root}/usr/lib/libreoffice/program/resource/{loc}/LC_MESSAGES/*.mo")]
    if office:
        write(os.path.join(out, "libreoffice.txt"), catalog_texts(office))
    chat = []
    with open(os.path.join(HERE, "..", "quality", "chat.tsv"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("#") or "\t" not in line:
                continue
            bengali = line.rstrip("\n").split("\t")[1]
            chat.append(" ".join(token.split("|")[0] for token in bengali.split()))
    write(os.path.join(out, "chat.txt"), chat)


if __name__ == "__main__":
    main()
