#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# kolmira spell with a word list it cannot use: exit status 2 and one line that
# names the file given and the reason, never a spelling result.
set -u
kolmira=$1
fail() { echo "FAIL: $*"; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
printf '[1,2' > "$dir/bad.json"
printf '{"w": ["আমি"' > "$dir/cut.json"
mkdir "$dir/folder.json"

# case: how the list is given | the reason expected on the line
expect_refused() {
  local how=$1 path=$2 reason=$3
  shift 3
  local out err status
  out=$("$@" 2> "$dir/err")
  status=$?
  err=$(cat "$dir/err")
  [ "$status" -eq 2 ] || fail "$how: exit status $status, want 2"
  [ -z "$out" ] || fail "$how: printed a result: $out"
  echo "$err" | grep -qF "kolmira spell: cannot use the word list $path: $reason" \
    || fail "$how: no clear line naming $path and '$reason' in: $err"
  [ "$(echo "$err" | grep -c '^kolmira spell:')" -eq 1 ] || fail "$how: not one line: $err"
}

expect_refused "--dictionary, [1,2" "$dir/bad.json" "wrong shape: an array at the top level" \
  "$kolmira" spell --dictionary "$dir/bad.json" check "আমি"
expect_refused "--dictionary, cut short" "$dir/cut.json" "not JSON" \
  "$kolmira" spell --dictionary "$dir/cut.json" suggest "আমর"
expect_refused "environment, missing file" "$dir/missing.json" "cannot open: No such file" \
  env KOLMIRA_SPELL_DICTIONARY="$dir/missing.json" "$kolmira" spell check "আমি"
expect_refused "environment, a directory" "$dir/folder.json" "cannot read: it is a directory" \
  env KOLMIRA_SPELL_DICTIONARY="$dir/folder.json" "$kolmira" spell check "আমি"

# A usable list still gives results.
printf '{"w": ["আমি"]}' > "$dir/good.json"
KOLMIRA_SPELL_DICTIONARY="$dir/good.json" "$kolmira" spell check "আমি" 2>/dev/null \
  | grep -q "No misspelled word" || fail "a good list must check"
echo ok
