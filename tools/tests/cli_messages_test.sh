#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kolmira's messages: unknown and missing subcommands, hints given once,
# reasons for settings that cannot be saved, the spell checker's log only on
# request, positions in characters (UTF-16 offsets in --json), files read by
# --file only.
set -u
kolmira=$1
fail() { echo "FAIL: $*"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data"
mkdir -p "$HOME"

# expect STATUS STDOUT STDERR -- ARGS...: exact output on both streams.
expect() {
  local status=$1 out=$2 err=$3
  shift 4
  "$kolmira" "$@" > "$dir/out" 2> "$dir/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "kolmira $*: exit $got, not $status ($(cat "$dir/err"))"
  [ "$(cat "$dir/out")" = "$out" ] || fail "kolmira $*: printed '$(cat "$dir/out")', not '$out'"
  [ "$(cat "$dir/err")" = "$err" ] || fail "kolmira $*: said '$(cat "$dir/err")', not '$err'"
}

expect 2 "" "kolmira: unknown subcommand 'frobnicate' (see kolmira --help)" -- frobnicate
expect 2 "" "kolmira: unknown subcommand 'frob' (see kolmira settings --help)" -- settings frob
expect 2 "" "kolmira: kolmira settings needs a subcommand (see kolmira settings --help)" -- settings
expect 2 "" "kolmira: KEY: unknown setting 'nosuch' (see kolmira settings list)" -- settings set nosuch 1
# Keys that nothing reads are gone.
expect 2 "" "kolmira: KEY: unknown setting 'candidates-per-page' (see kolmira settings list)" \
  -- settings set candidates-per-page 1000000
# A refused value names the values allowed.
expect 2 "" "kolmira: VALUE: candidate-orientation takes horizontal or vertical, not 'diagonal' (see kolmira settings --help)" \
  -- settings set candidate-orientation diagonal
expect 2 "" "kolmira: VALUE: casual-typing takes true or false (also yes/no, on/off, 1/0), not 'maybe' (see kolmira settings --help)" \
  -- settings set casual-typing maybe
"$kolmira" settings --help | grep -q '^  candidate-orientation  *horizontal or vertical$' ||
  fail "settings --help lists the values: $("$kolmira" settings --help)"
expect 0 $'KolmiraPhoneticOnlyMode\tfalse\nKolmiraCasualTyping\ttrue\nKolmiraSpellingModel\ttrue\nKolmiraCandidateOrientation\thorizontal\nKolmiraSpellGuessOrder\tlikely' "" -- settings list

# Settings that cannot be saved say why.
touch "$dir/not-a-directory"
XDG_CONFIG_HOME="$dir/not-a-directory/config" expect 1 "" \
  "kolmira settings: cannot open the settings in $dir/not-a-directory/config/kolmira ($dir/not-a-directory/config/kolmira: Not a directory)" \
  -- settings set phonetic-only-mode true

# A settings file that cannot be read as settings is said so, with the file
# and the key, and kept aside (as every user file) at the next change.
settings="$XDG_CONFIG_HOME/kolmira/org.kolmira.shared.json"
printf '{not json' > "$settings"
expect 0 $'KolmiraPhoneticOnlyMode\tfalse\nKolmiraCasualTyping\ttrue\nKolmiraSpellingModel\ttrue\nKolmiraCandidateOrientation\thorizontal\nKolmiraSpellGuessOrder\tlikely' \
  "kolmira settings: $settings: not a JSON object of settings; read as empty, and kept aside as $settings.corrupt-<time> at the next change" \
  -- settings list
expect 0 "" "" -- settings set phonetic-only-mode false
ls "$settings".corrupt-* | grep -Eq '\.corrupt-[0-9]{8}T[0-9]{6}Z$' || fail "kept aside: $(ls "$(dirname "$settings")")"
printf '{"KolmiraCasualTyping":"banana"}' > "$settings"
expect 0 false "kolmira settings: $settings: KolmiraCasualTyping: \"banana\" is not true or false; read as false" \
  -- settings get casual-typing
# Reading needs no write access: on a read-only file system the file's
# values hold (where a mount namespace of our own can be had to make one).
printf '{"KolmiraCasualTyping":false}' > "$settings"
if unshare -rm true 2> /dev/null; then
  got=$(unshare -rm sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && "$2" settings get casual-typing' \
    sh "$XDG_CONFIG_HOME" "$kolmira" 2>&1)
  [ "$got" = false ] || fail "settings on a read-only file system: '$got'"
fi
rm -f "$settings" "$settings".corrupt-*

# Input that is not UTF-8 is said once, where it starts; the malformed bytes become U+FFFD.
for command in "convert --no-casual" bijoy; do
  out=$(printf 'ami\nk\xffa \xfe\n' | "$kolmira" $command 2> "$dir/err") || fail "$command: exit $?"
  [ "$(cat "$dir/err")" = "kolmira ${command%% *}: line 2 of the input is not UTF-8 (byte 2); each malformed sequence is read as U+FFFD" ] ||
    fail "$command said '$(cat "$dir/err")'"
  [ "$(printf '%s\n' "$out" | sed -n 2p | grep -o $'\uFFFD' | wc -l)" = 2 ] || fail "$command printed '$out'"
done
"$kolmira" convert --raw $'a\xc3' > /dev/null 2> "$dir/err"
grep -q "^kolmira convert: the text is not UTF-8 (byte 2);" "$dir/err" || fail "arguments: $(cat "$dir/err")"

# The spell checker on a small word list.
printf '{"words":["আমি","ভাত"]}' > "$dir/words.json"
text="😀😀 আমি খাই"
expect 1 $'Misspelled: খাই at character 8, length 3\nWords: 2' "" -- spell --dictionary "$dir/words.json" check "$text"
expect 1 '{"misspelled":[{"length":3,"offset":9,"word":"খাই"}],"words":2}' "" \
  -- spell --dictionary "$dir/words.json" check --json "$text"
"$kolmira" spell --verbose --dictionary "$dir/words.json" check "আমি" > /dev/null 2> "$dir/err"
grep -q "loaded 2 words" "$dir/err" || fail "--verbose shows the log: $(cat "$dir/err")"

# Text is text; a file is read with --file.
printf 'আমি খাই\n' > "$dir/letter.txt"
cd "$dir"
expect 0 $'No misspelled word.\nWords: 1, misspelled: 0' "" -- spell --dictionary words.json check --all letter.txt
expect 1 $'খাই (at character 5, length 3): (no guesses)\nWords: 2, misspelled: 1' "" \
  -- spell --dictionary words.json check --all --file letter.txt
echo ok
