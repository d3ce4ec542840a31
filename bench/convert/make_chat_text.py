#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the inputs of the `kolmira convert` timings (bench/README.md).

chat.txt: about 1 MB of chat-like Roman text: messages of 1 to 14 words
drawn with Zipf-like weights from every Roman word the tree holds (the
keystroke corpus, the chat sentences, the autocorrect keys, the English
loanwords), with punctuation, digits, links and one 20 kB base64 blob, so
that most words repeat while thousands are met once.
long-word.txt: one word of 10,000 letters; blob.txt: the 20 kB base64 blob.
The same files every time (a fixed seed).

Usage: make_chat_text.py OUT_DIR
"""
import base64
import json
import os
import random
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WORD = re.compile(r"[A-Za-z`]+")


def vocabulary():
    words = []
    with open(os.path.join(ROOT, "bench/engine/corpus/real.txt"), encoding="utf-8") as f:
        words += WORD.findall(f.read())
    with open(os.path.join(ROOT, "bench/quality/chat.tsv"), encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#") and "\t" in line:
                words += WORD.findall(line.split("\t")[0])
    with open(os.path.join(ROOT, "data/autocorrect.json"), encoding="utf-8") as f:
        words += [w for w in json.load(f) if WORD.fullmatch(w)]
    with open(os.path.join(ROOT, "data/english.tsv"), encoding="utf-8") as f:
        words += [line.split("\t")[0] for line in f if WORD.fullmatch(line.split("\t")[0])]
    return sorted(set(words))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rng = random.Random(29)
    words = vocabulary()
    rng.shuffle(words)
    weights = [1 / (rank + 1) ** 0.8 for rank in range(len(words))]
    blob = base64.b64encode(rng.randbytes(15000)).decode()
    lines, size = [], 0
    while size < 1_000_000:
        message = rng.choices(words, weights, k=rng.randint(1, 14))
        roll = rng.random()
        if roll < 0.05:
            message.append("https://example.org/%s?id=%d" % (rng.choice(words), rng.randint(1, 99999)))
        elif roll < 0.15:
            message.append(str(rng.randint(1, 2026)))
        line = " ".join(message) + rng.choice(["", "", "?", "!", ".", " :)", ","])
        lines.append(line)
        size += len(line) + 1
    lines.insert(len(lines) // 2, blob)
    with open(os.path.join(out, "chat.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(out, "long-word.txt"), "w", encoding="utf-8") as f:
        f.write("".join(rng.choice("abcdeghiklmnoprstu") for _ in range(10000)) + "\n")
    with open(os.path.join(out, "blob.txt"), "w", encoding="utf-8") as f:
        f.write(blob + "\n")
    print("%d words of vocabulary; chat.txt: %d lines" % (len(words), len(lines)))


main()
