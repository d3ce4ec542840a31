#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs `kolmira convert` and compares its exact output bytes.
# Usage: convert_test.sh KOLMIRA CASE
set -u
kolmira=$1
case_name=$2
status=0

# expect NAME EXPECTED ACTUAL: compares two byte strings given as printf formats.
expect() {
    local name=$1 expected actual
    expected=$(printf "$2" | od -An -tx1)
    actual=$(printf '%s' "$3" | od -An -tx1)
    if [[ "$expected" != "$actual" ]]; then
        echo "FAIL $name"
        echo "  expected:$expected"
        echo "  actual:  $actual"
        status=1
    fi
}

# Keeps the output's final line breaks, which $(...) would drop.
run() { "$@"; local rc=$?; printf 'x'; return $rc; }

case $case_name in
arguments)
    out=$(run "$kolmira" convert --no-casual "ami banglay gan gai"); out=${out%x}
    expect sentence '\u0986\u09AE\u09BF \u09AC\u09BE\u0982\u09B2\u09BE\u09DF \u0997\u09BE\u09A8 \u0997\u09BE\u0987\n' "$out"
    # Several arguments are joined by single spaces; punctuation is converted apart
    # from the word and quotes become typographic.
    out=$(run "$kolmira" convert --no-casual '"ami"' 'gan,' 3.5 'taka.'); out=${out%x}
    expect punctuation '\u201C\u0986\u09AE\u09BF\u201D \u0997\u09BE\u09A8, \u09E9.\u09EB \u09A4\u09BE\u0995\u09BE\u0964\n' "$out"
    out=$(run "$kolmira" convert --no-casual --straight-quotes "'ami'"); out=${out%x}
    expect straight_quotes "'\u0986\u09AE\u09BF'\n" "$out"
    # Raw mode converts the whole text in one pass: quotes stay straight.
    out=$(run "$kolmira" convert --raw "ka' ay"); out=${out%x}
    expect raw "\u0995\u09BE' \u0986\u09DF\n" "$out"
    # Casual typing takes each word's first candidate: the common word for a
    # chat spelling; punctuation and digits stay as the scheme converts them.
    settings=$(mktemp -d)  # the default settings: casual typing on
    out=$(XDG_CONFIG_HOME=$settings run "$kolmira" convert "ami tomake sesh," 3.5); out=${out%x}
    expect casual '\u0986\u09AE\u09BF \u09A4\u09CB\u09AE\u09BE\u0995\u09C7 \u09B6\u09C7\u09B7, \u09E9.\u09EB\n' "$out"
    # A word longer than any searched one, and a suffixed form of a word met
    # before, convert as typing them gives.
    long=$(printf 'kotha%.0s' $(seq 2000))
    out=$(XDG_CONFIG_HOME=$settings run "$kolmira" convert "$long"); out=${out%x}
    plain=$(run "$kolmira" convert --no-casual "$long"); plain=${plain%x}
    expect long_word "$plain" "$out"
    out=$(XDG_CONFIG_HOME=$settings run "$kolmira" convert "kotha kothagulo kotha"); out=${out%x}
    expect suffixed '\u0995\u09A5\u09BE \u0995\u09A5\u09BE\u0997\u09C1\u09B2\u09CB \u0995\u09A5\u09BE\n' "$out"
    rm -rf "$settings"
    ;;
stdin)
    # Blank lines, runs of spaces, tabs and CR LF are kept; a missing final
    # line break stays missing.
    out=$(printf 'ami\n\n  kotha,\t(gan)\r\nsesh' | run "$kolmira" convert --no-casual); out=${out%x}
    expect lines '\u0986\u09AE\u09BF\n\n  \u0995\u09A5\u09BE,\t(\u0997\u09BE\u09A8)\r\n\u09B8\u09C7\u09B6' "$out"
    out=$(printf 'ami\n' | run "$kolmira" convert --no-casual); out=${out%x}
    expect final_break '\u0986\u09AE\u09BF\n' "$out"
    out=$(run "$kolmira" convert </dev/null); out=${out%x}
    expect empty '' "$out"
    ;;
usage)
    err=$("$kolmira" convert --no-such-option 2>&1 >/dev/null); rc=$?
    [[ $rc -eq 2 ]] || { echo "FAIL exit status $rc, expected 2"; status=1; }
    [[ $(printf '%s\n' "$err" | wc -l) -eq 1 && -n "$err" ]] || { echo "FAIL error is not one line: $err"; status=1; }
    "$kolmira" convert --raw --straight-quotes ami >/dev/null 2>&1; rc=$?
    [[ $rc -eq 2 ]] || { echo "FAIL conflicting options gave $rc, expected 2"; status=1; }
    "$kolmira" convert --help | grep -q 'Usage:' || { echo "FAIL --help"; status=1; }
    ;;
*)
    echo "unknown case $case_name"; exit 2 ;;
esac
exit $status
