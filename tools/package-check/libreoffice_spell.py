#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Asks LibreOffice's own spell checker about a Bengali sentence with one
misspelling, through UNO: it must flag that word, and only that word, and
guess the meant word first. Proves that LibreOffice finds and uses Kolmira's
hunspell dictionary (bn_BD). Needs LibreOffice (libreoffice-writer-nogui)
and python3-uno.

Usage: libreoffice_spell.py [SOFFICE]   (default: soffice on PATH)
LibreOffice reads the dictionaries of /usr/share/hunspell and of the folders
in $DICPATH.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.connection import NoConnectException

# Inflected and borrowed words that hunspell-bn flags, and one slip.
SENTENCE = "আমি কলামের আইকনের রং বদলে অ্যাপটা আবার পরিক্ষা করলাম।"
MISSPELLED = "পরিক্ষা"
MEANT = "পরীক্ষা"
# The checker offers spell() twice, by Locale and by language id, and Python
# reaches only the second: Bengali (Bangladesh) is LibreOffice's language 0x0845.
BENGALI_BANGLADESH = 0x0845


def connect(pipe, soffice_process):
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(240):
        try:
            return resolver.resolve(f"uno:pipe,name={pipe};urp;StarOffice.ComponentContext")
        except NoConnectException:
            if soffice_process.poll() is not None:
                sys.exit("LibreOffice ended before it took a connection")
            time.sleep(0.5)
    sys.exit("LibreOffice took no connection within 2 minutes")


def main():
    soffice = sys.argv[1] if len(sys.argv) > 1 else shutil.which("soffice")
    if not soffice:
        sys.exit("no soffice: install libreoffice-writer-nogui")
    profile = tempfile.mkdtemp(prefix="kolmira-lo-")
    pipe = f"kolmira_spell_{os.getpid()}"
    process = subprocess.Popen(
        [soffice, "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         f"-env:UserInstallation=file://{profile}", f"--accept=pipe,name={pipe};urp;"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = None
    try:
        context = connect(pipe, process)
        manager = context.ServiceManager.createInstanceWithContext(
            "com.sun.star.linguistic2.LinguServiceManager", context)
        checker = manager.getSpellChecker()
        words = SENTENCE.rstrip("।").split()
        flagged = {}
        for word in words:
            alternatives = checker.spell(word, BENGALI_BANGLADESH, ())
            if alternatives is not None:
                flagged[word] = list(alternatives.getAlternatives())
        print(f"LibreOffice flags {list(flagged)} in: {SENTENCE}")
        if list(flagged) != [MISSPELLED]:
            sys.exit(f"FAIL: expected only {MISSPELLED} flagged")
        guesses = flagged[MISSPELLED]
        print(f"its guesses for {MISSPELLED}: {', '.join(guesses)}")
        if not guesses or guesses[0] != MEANT:
            sys.exit(f"FAIL: expected {MEANT} first")
        print("LibreOffice spell check passed")
    finally:
        try:
            if context is not None:
                context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context).terminate()
        except Exception:  # already gone, or never connected
            pass
        try:
            process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            process.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
