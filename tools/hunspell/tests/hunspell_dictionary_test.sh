#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The generated hunspell dictionary, in hunspell itself: the affix file loads
# without a complaint, every word of the dictionary file is accepted (but the
# forbidden slips),
# inflected, borrowed and compound words are correct, slips in a stem or an ending are
# not, and the meant word comes first among hunspell's guesses.
# Usage: hunspell_dictionary_test.sh HUNSPELL DICTIONARY_PREFIX
set -u
hunspell=$1 prefix=$2
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tail -n +2 "$prefix.dic" | cut -d" " -f1 | grep -v '/X$' | cut -d/ -f1 > "$dir/words"
LC_ALL=C.UTF-8 "$hunspell" -i UTF-8 -d "$prefix" -l < "$dir/words" > "$dir/rejected" 2> "$dir/errors"
[ -s "$dir/errors" ] && fail "hunspell complains: $(head -3 "$dir/errors")"
[ -s "$dir/rejected" ] && fail "$(wc -l < "$dir/rejected") listed words rejected: $(head -5 "$dir/rejected" | tr '\n' ' ')"
[ "$(wc -l < "$dir/words")" -gt 140000 ] || fail "only $(wc -l < "$dir/words") words"

# word, then "ok" or the first guess hunspell must give
cases=(
  "কলামের ok" "আইকনের ok" "ফাইলটির ok" "অনুচ্ছেদগুলো ok" "অ্যাপ ok" "বাংলায় ok"
  $'বাংলা\u09af\u09bc ok'                # য় written as য and a nukta
  "দারুন দারুণ" "পরিক্ষা পরীক্ষা" "সাধারনের সাধারণের"  # slips the list once held
  "কলমর -" "বাংলাের -" "বইয় -" "ছাত্রদেরর -"           # endings that do not fit the stem
  "পরিক্ষার -" "বাংলাদেষের -"                        # a slip in the stem, an ending after it
  "মণে -" "আমকে -" "তমাদের -"                         # a slip read as a rare stem and an ending
  "কলমেড় -" "বইগুলে -"                               # a slip inside the ending
  "লেখচিত্র ok" "লেখচিত্রের ok" "মুদ্রণযন্ত্র ok"             # compounds, one with an ending
  "মুদ্রনযন্ত্র -" "লেখচীত্র -"                          # a slip in a compound's modifier or head
)
for case in "${cases[@]}"; do
  word=${case% *} want=${case##* }
  answer=$(printf '%s\n' "$word" | LC_ALL=C.UTF-8 "$hunspell" -i UTF-8 -d "$prefix" -a | sed -n 2p)
  case $want in
    ok) [ "$answer" = "*" ] || fail "$word rejected: $answer" ;;
    -) [[ $answer == "&"* || $answer == "#"* ]] || fail "$word accepted" ;;
    *) first=$(sed -E 's/^& [^ ]+ [0-9]+ [0-9]+: ([^,]+).*/\1/' <<< "$answer")
       [ "$first" = "$want" ] || fail "$word: first guess $first, not $want ($answer)" ;;
  esac
done
[ "$failures" -eq 0 ] && echo "hunspell dictionary: all checks passed"
exit $((failures > 0))
