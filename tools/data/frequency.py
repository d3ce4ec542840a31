# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes data/frequency.tsv: how often each Bengali word form is used.

Source: word counts from film and television subtitles (OpenSubtitles 2018,
counted by the FrequencyWords project; CC BY-SA 4.0), one "word count" pair a
line. Each form is normalised like the word list (NFC, precomposed ড় ঢ় য়),
forms that become the same word are summed, and unclean tokens (punctuation,
digits, Latin, malformed syllables) are dropped. Forms seen fewer than
MIN_COUNT times are mostly typing slips and names from one film; they are left
out to keep the table small.

Output: "word<TAB>count" lines, most frequent first, ties in code-point order.
"""

import argparse
import collections
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bengali import clean  # noqa: E402

MIN_COUNT = 3


def read_counts(path):
    counts = collections.Counter()
    raw = dropped = 0
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split()
            if len(parts) != 2 or not parts[1].isdigit():
                continue
            raw += 1
            word, reason = clean(parts[0])
            if reason:
                dropped += 1
                continue
            counts[word] += int(parts[1])
    return counts, raw, dropped


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", required=True, help="frequency-words-bn-2018.txt")
    ap.add_argument("--out", default="data", help="data directory to write into")
    ap.add_argument("--stats", help="write the counts as JSON here")
    args = ap.parse_args()

    counts, raw, dropped = read_counts(args.source)
    kept = sorted(((w, c) for w, c in counts.items() if c >= MIN_COUNT),
                  key=lambda wc: (-wc[1], wc[0]))
    with open(os.path.join(args.out, "frequency.tsv"), "w", encoding="utf-8",
              newline="\n") as f:
        for word, count in kept:
            f.write(f"{word}\t{count}\n")
    stats = {"source_lines": raw, "unclean": dropped, "forms": len(counts),
             "kept": len(kept), "kept_tokens": sum(c for _, c in kept),
             "min_count": MIN_COUNT}
    if args.stats:
        with open(args.stats, "w", encoding="utf-8") as f:
            json.dump(stats, f, indent=1)
    print(json.dumps(stats), file=sys.stderr)


if __name__ == "__main__":
    main()
