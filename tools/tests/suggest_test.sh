#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kolmira suggest: ranked candidates, JSON output, the user's earlier choice.
set -u
kolmira=$1
fail() { echo "FAIL: $*"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Nothing chosen yet: no candidate is marked, and the JSON remembers none.
out=$("$kolmira" suggest --no-casual --user-dir "$dir" ami) || fail "exit status $?"
echo "$out" | head -2 | grep -q '^    0  আমি  (Scored 0)$' || fail "first candidate: $out"
echo "$out" | grep -q '\*' && fail "a mark without an earlier choice: $out"
json=$("$kolmira" suggest --json --user-dir "$dir" ami) || fail "json exit $?"
/usr/bin/python3 -c 'import json, sys; assert json.loads(sys.argv[1])[0]["remembered"] is None' "$json" ||
    fail "remembered without a choice: $json"
echo "$out" | grep -q 'ami  (Trailing 3)$' || fail "typed text missing: $out"

printf '{"ami":"অমি"}' > "$dir/phonetic-candidate-selection.json"
json=$("$kolmira" suggest --json --no-english --user-dir "$dir" ami ":)") || fail "json exit $?"
/usr/bin/python3 - "$json" <<'PY' || fail "json: $json"
import json, sys
words = json.loads(sys.argv[1])
ami, smile = words
assert ami["input"] == "ami"
assert ami["candidates"][ami["remembered"]]["text"] == "অমি", ami
assert smile["remembered"] is None, smile
assert all(c["text"] != "ami" for c in ami["candidates"])
assert smile["candidates"][0] == {"text": "😃", "kind": "Emoji", "score": 1}, smile
PY
# The marked line is the earlier choice, also where casual typing puts it first.
out=$(XDG_CONFIG_HOME="$dir/config" "$kolmira" suggest --user-dir "$dir" ami) || fail "exit status $?"
[ "$(echo "$out" | grep -c '\*')" = 1 ] && echo "$out" | grep -q '^  \* [0-9]*  অমি  ' || fail "the choice marked: $out"

# Casual typing: the common word first, and --no-casual keeps the scheme's order.
export XDG_CONFIG_HOME="$dir/config"  # the default settings: casual typing on
out=$("$kolmira" suggest --user-dir "$dir" tomake kmn) || fail "casual exit status $?"
echo "$out" | sed -n 2p | grep -q '^    0  তোমাকে  ' || fail "tomake: $out"
echo "$out" | grep -A1 '^kmn$' | grep -q '^    0  কেমন  ' || fail "kmn: $out"
plain=$("$kolmira" suggest --no-casual --user-dir "$dir" kmn) || fail "plain exit status $?"
echo "$plain" | grep -q 'কেমন' && fail "kmn without casual typing: $plain"
"$kolmira" settings set casual-typing false > /dev/null || fail "settings set casual-typing"
off=$("$kolmira" suggest --user-dir "$dir" kmn) || fail "setting off exit status $?"
[ "$off" = "$plain" ] || fail "the setting off must give the scheme's list: $off"

# Control characters in the user's files are shown escaped, never sent to
# the terminal raw.
mkdir -p "$dir/controls"
printf '{"zz":"k\\u001b]0;x\\u0007"}' > "$dir/controls/autocorrect.json"
out=$("$kolmira" suggest --no-casual --user-dir "$dir/controls" zz) || fail "controls exit status $?"
case $out in *$'\e'* | *$'\a'*) fail "a control character printed raw: $(printf '%q' "$out")" ;; esac
echo "$out" | grep -qF '\x1b]' || fail "ESC shown escaped: $out"
echo "$out" | grep -qF '\x07' || fail "BEL shown escaped: $out"

# A user directory that is not UTF-8 is refused when the command line is read.
"$kolmira" suggest --user-dir "$dir/bad"$'\xff' ami > /dev/null 2> "$dir/err"
[ $? -eq 2 ] || fail "a user directory that is not UTF-8 must exit 2"
grep -q 'not valid UTF-8' "$dir/err" || fail "not said why: $(cat "$dir/err")"

"$kolmira" suggest --user-dir "$dir/missing" ami > /dev/null 2>&1
[ $? -eq 2 ] || fail "a missing user directory must exit 2"
"$kolmira" suggest > /dev/null 2>&1
[ $? -eq 2 ] || fail "no words must exit 2"
echo ok
