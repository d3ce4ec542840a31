#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the kolmira subcommands for layouts and Bijoy text: cli_test.sh KOLMIRA CASE
set -uo pipefail
kolmira=$1
case_name=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL ($case_name): $*" >&2; exit 1; }
expect() {  # expect NAME ACTUAL EXPECTED
  [ "$2" == "$3" ] || fail "$1: got [$2], expected [$3]"
}

case $case_name in
  bijoy)
    expect "argument" "$("$kolmira" bijoy --codes "কি")" "U+0077 U+004B"
    expect "raw" "$("$kolmira" bijoy "আমি বাংলায় গান গাই।")" "Avwg evsjvq Mvb MvB|"
    expect "stdin" "$(printf 'কে\nকো' | "$kolmira" bijoy --codes)" \
      "$(printf 'U+2020 U+004B\nU+2020 U+004B U+0076')"
    expect "empty" "$("$kolmira" bijoy "")" ""
    ;;
  layouts)
    out=$("$kolmira" layouts) || fail "exit status $?"
    expect "count" "$(printf '%s\n' "$out" | wc -l)" "8"
    printf '%s\n' "$out" | grep -qx $'bd-probhat\tBangla (Probhat)' || fail "bd-probhat missing: $out"
    "$kolmira" layouts --paths | grep -q '/bd-basic.json$' || fail "no paths"
    ;;
  keys)
    expect "by id" "$("$kolmira" keys --layout in-ben 'kcjk')" "কমরক"
    expect "by name" "$("$kolmira" keys --layout 'Bangla (India)' 'ke')" "কা"
    expect "by variant" "$("$kolmira" keys --layout probhat 'k/S')" "ক্ষ"
    expect "bijoy" "$("$kolmira" keys --layout in-ben --bijoy 'kf')" "wK"
    expect "old kar order" "$("$kolmira" keys --layout in-ben --old-kar-order 'fk')" "কি"
    expect "auto vowel" "$("$kolmira" keys --layout in-ben --auto-vowel 'e')" "আ"
    expect "words" "$("$kolmira" keys --layout in-ben 'kc jk')" "কম রক"
    printf '{"name": "x", "layout": {"Key_q_Normal": "ক", "Key_x_Normal": "x"}}' > "$tmp/mine.json"
    expect "file" "$("$kolmira" keys --layout "$tmp/mine.json" 'qq')" "কক"
    # Latin output: no dictionary word or emoji joins the list.
    trace=$("$kolmira" keys --layout "$tmp/mine.json" --suggest --english --trace 'xx x')
    expect "trace" "$trace" $'x\tx [x]\nx\txx [xx]\n \txx \nx\txx x [x]'
    trace=$("$kolmira" keys --layout "$tmp/mine.json" --suggest --english --trace 'qx')
    expect "trace english" "$(printf '%s\n' "$trace" | tail -1)" $'x\tকx [কx | qx]' 
    ;;
  errors)
    "$kolmira" keys --layout no-such-layout 'k' 2> "$tmp/err"; status=$?
    expect "unknown layout status" "$status" "1"
    grep -q 'no-such-layout' "$tmp/err" || fail "message: $(cat "$tmp/err")"
    printf '{"layout": ["k"]}' > "$tmp/bad.json"
    "$kolmira" keys --layout "$tmp/bad.json" 'k' 2> "$tmp/err"; status=$?
    expect "malformed layout status" "$status" "1"
    grep -q 'not a layout file' "$tmp/err" || fail "message: $(cat "$tmp/err")"
    "$kolmira" keys 'k' 2> "$tmp/err"; status=$?
    expect "missing --layout status" "$status" "2"
    ;;
  *) fail "unknown case" ;;
esac
