#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The guess order as a stored setting: `kolmira settings set spell-guess-order`
# changes what `kolmira spell` offers; the environment and --plain-order
# override it; a value that is no order is refused.
set -u
kolmira=$1
words=$2
fail() { echo "FAIL: $*"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_CONFIG_HOME=$dir/config
unset KOLMIRA_SPELL_GUESS_ORDER

likely="গাণ: গান, গাই, গাও"
plain="গাণ: গাই, গাও, গান"
guesses() { "$kolmira" spell suggest --dictionary "$words" "$@" গাণ 2>/dev/null; }

[ "$(guesses)" = "$likely" ] || fail "default: $(guesses)"
"$kolmira" settings set spell-guess-order plain || fail "set plain"
[ "$("$kolmira" settings get spell-guess-order)" = plain ] || fail "get after set"
[ "$(guesses)" = "$plain" ] || fail "stored plain: $(guesses)"
[ "$(KOLMIRA_SPELL_GUESS_ORDER=likely guesses)" = "$likely" ] || fail "environment overrides the setting"
"$kolmira" settings set spell-guess-order Likely || fail "set likely"
[ "$(guesses --plain-order)" = "$plain" ] || fail "--plain-order overrides the setting"
[ "$(KOLMIRA_SPELL_GUESS_ORDER=plain guesses)" = "$plain" ] || fail "environment plain"

"$kolmira" settings set spell-guess-order fastest 2> "$dir/err"
[ $? -eq 2 ] || fail "an unknown order must be refused"
grep -q "spell-guess-order takes likely or plain, not 'fastest'" "$dir/err" || fail "no clear message: $(cat "$dir/err")"
[ "$("$kolmira" settings get spell-guess-order)" = likely ] || fail "refused value kept the old one"
echo ok
