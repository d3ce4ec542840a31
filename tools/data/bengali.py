# SPDX-License-Identifier: GPL-3.0-or-later
"""Normalisation and cleaning of Bengali tokens shared by every data generator.

The engine keeps one byte per character (the low 8 bits of the code point), so
every byte-packed table may hold only characters of the Bengali block plus
ZWNJ and ZWJ. Unicode NFC decomposes ড় ঢ় য় (they are composition
exclusions) while the engine stores the precomposed letters, so `pre` runs NFC
and then recomposes those three.
"""

import re
import unicodedata

ZWNJ = "\u200c"
ZWJ = "\u200d"
VIRAMA = "\u09cd"
NUKTA = "\u09bc"
CHANDRABINDU = "\u0981"

_RECOMPOSE = (
    ("\u09a1\u09bc", "\u09dc"),  # ড় (RRA)
    ("\u09a2\u09bc", "\u09dd"),  # ঢ় (RHA)
    ("\u09af\u09bc", "\u09df"),  # য় (YYA)
)

# Characters by role, as the cleaning rules see them.
INDEPENDENT_VOWELS = set("অআইঈউঊঋঌএঐওঔৠৡ")
VOWEL_SIGNS = set("\u09be\u09bf\u09c0\u09c1\u09c2\u09c3\u09c4\u09c7\u09c8\u09cb\u09cc\u09d7\u09e2\u09e3")
CONSONANTS = set(chr(c) for c in range(0x0995, 0x09BA)
                 if unicodedata.category(chr(c)) == "Lo") | set("\u09dc\u09dd\u09df\u09ce")
SIGNS = VOWEL_SIGNS | {VIRAMA, NUKTA, CHANDRABINDU, "\u0982", "\u0983"}
ASSAMESE = set("\u09f0\u09f1")
DIGITS = set(chr(c) for c in range(0x09E6, 0x09F0))

TOKEN_RE = re.compile("[\u0980-\u09ff\u200c\u200d]+")


def pre(text):
    """NFC, then the precomposed ড় ঢ় য় the engine stores."""
    text = unicodedata.normalize("NFC", text)
    for decomposed, composed in _RECOMPOSE:
        text = text.replace(decomposed, composed)
    return text


def packable(text):
    """True when every character survives the engine's one-byte packing."""
    return all(0x0980 <= ord(c) <= 0x09FF or c in (ZWNJ, ZWJ) for c in text)


def why_unclean(word):
    """The reason a normalised token is not a clean word, or None when it is."""
    if not word:
        return "empty"
    if not packable(word):
        return "outside the block"
    if any(c in ASSAMESE for c in word):
        return "assamese"
    if any(c in DIGITS for c in word):
        return "digit"
    if word[0] in SIGNS or word[0] in (ZWNJ, ZWJ):
        return "leading sign"
    if NUKTA in word:
        return "stray nukta"
    for i, c in enumerate(word):
        prev = word[i - 1] if i else ""
        nxt = word[i + 1] if i + 1 < len(word) else ""
        if c == ZWNJ and (prev != VIRAMA or (nxt and nxt not in CONSONANTS)):
            return "odd zero-width"
        if c == ZWJ and not (prev == "র" and nxt == VIRAMA):
            return "odd zero-width"
        if c in VOWEL_SIGNS and prev not in CONSONANTS:
            return "malformed"
        if c == VIRAMA and prev not in CONSONANTS and prev != ZWJ \
                and word[max(0, i - 1):i + 2] not in ("অ্য", "এ্য"):
            return "malformed"
        if c == CHANDRABINDU and nxt in VOWEL_SIGNS:
            return "malformed"
    if not any(c in CONSONANTS or c in INDEPENDENT_VOWELS for c in word):
        return "no letter"
    return None


def clean(token):
    """Normalise one raw token; returns (word, None) or (None, reason)."""
    word = pre(token).rstrip("\u09f7")
    reason = why_unclean(word)
    return (None, reason) if reason else (word, None)


def tokens(text):
    """Runs of Bengali-block characters (with ZWNJ/ZWJ) in free text, normalised first."""
    return TOKEN_RE.findall(pre(text))
