#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# An install finds its own data: `cmake --install` into a staging directory,
# then the staged program, run from elsewhere, must report and load the
# staged files only; moved elsewhere it still finds them beside itself. The
# program in the build tree reads the source tree because the build says so.
# The uninstall target takes away every installed file and Kolmira's lines
# of Enchant's ordering file, and nothing else.
#   install_test.sh BUILD_DIR BUILD_TREE_PROGRAM SOURCE_DIR
set -u
build=$1 built=$2 source=$3
fail() { echo "FAIL: $*"; exit 1; }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
ordering="$stage/root/etc/enchant/enchant.ordering"
mkdir -p "$(dirname "$ordering")"
echo "en:hunspell" > "$ordering"  # the administrator's own line
stage_install() {
  DESTDIR="$stage/root" cmake --install "$build" > "$stage/install.log" 2>&1 || { cat "$stage/install.log"; fail "install"; }
}
stage_install
grep -q '^bn_BD:kolmira,' "$ordering" || fail "no ordering lines installed"
program=$(find "$stage/root" -path '*/bin/kolmira' -type f | head -1)
[ -x "$program" ] || fail "no kolmira installed"
prefix=$(dirname "$(dirname "$program")")
[ -z "$(find "$stage/root" -name 'kolmira-build-tree-data')" ] || fail "the build tree's note was installed"

# The manual page is installed, names every subcommand's options and shows
# the Bengali of its examples and typing guide as groff prints it.
manpage="$prefix/share/man/man1/kolmira.1"
[ -f "$manpage" ] || fail "no manual page installed"
# Plain text: overstruck and SGR bold and italics taken out.
shown=$(preconv -e UTF-8 "$manpage" | LC_ALL=C.UTF-8 groff -man -Tutf8 2>&1 |
        sed -e 's/.\x08//g' -e 's/\x1b\[[0-9;]*m//g') || fail "groff: $shown"
for text in "আমি বাংলায় গান গাই" "শব্দ" "kolmira settings set" "--no-casual" "word-frequency.json" \
            '$XDG_DATA_HOME/kolmira/'; do
  grep -qF -- "$text" <<< "$shown" || fail "the manual page does not show $text"
done
! grep -q '??' <<< "$shown" || fail "the manual page shows ?? for text"
! grep -q 'mukharo' <<< "$shown" || fail "the manual page names another program's directory"

# Runs the program from a directory that holds a decoy data tree: the
# working directory must not matter.
mkdir -p "$stage/cwd/data/layouts"
echo '{"name":"decoy"}' > "$stage/cwd/data/layouts/decoy.json"
run() { (cd "$stage/cwd" && env -u KOLMIRA_DATA_DIR -u KOLMIRA_SPELL_DICTIONARY "$@"); }

check_install() {
  local program=$1 prefix=$2
  local paths
  paths=$(run "$program" layouts --paths) || fail "layouts exit $?"
  [ -n "$paths" ] || fail "no layouts"
  while IFS=$'\t' read -r _ _ path; do
    case "$path" in
      "$prefix"/share/kolmira/layouts/*.json) ;;
      *) fail "layout outside $prefix: $path" ;;
    esac
  done <<< "$paths"
  local out err
  out=$(run "$program" spell --verbose check "আমি বাংলায় গান গাই" 2> "$stage/err") || fail "spell exit $?: $out"
  [ "$out" = $'No misspelled word.\nWords: 4' ] || fail "spell output: $out"
  grep -q 'loaded [1-9][0-9]* words' "$stage/err" || fail "spell did not load the staged list: $(cat "$stage/err")"
}

check_install "$program" "$prefix"

DESTDIR="$stage/root" cmake --build "$build" --target uninstall > "$stage/uninstall.log" 2>&1 ||
  { cat "$stage/uninstall.log"; fail "uninstall"; }
left=$(find "$stage/root" -type f ! -path "$ordering")
[ -z "$left" ] || fail "left after uninstall: $left"
[ -z "$(find "$stage/root" -type d -name kolmira)" ] || fail "directories left: $(find "$stage/root" -name kolmira)"
[ "$(cat "$ordering")" = "en:hunspell" ] || fail "ordering file after uninstall: $(cat "$ordering")"

stage_install

# Moved away whole, the install finds its data beside the program.
mv "$prefix" "$stage/moved"
check_install "$stage/moved/bin/kolmira" "$stage/moved"

# The configured data directory wins.
out=$(cd "$stage/cwd" && KOLMIRA_DATA_DIR="$stage/moved/share/kolmira" "$built" layouts --paths | head -1)
case "$out" in *"$stage/moved/share/kolmira/layouts/"*) ;; *) fail "KOLMIRA_DATA_DIR ignored: $out" ;; esac

# The build-tree program reads the source tree, as its note says.
out=$(run "$built" layouts --paths | head -1)
case "$out" in *"$source/data/layouts/"*) ;; *) fail "build tree program: $out" ;; esac
echo ok
