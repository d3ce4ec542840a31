#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs `kolmira render-candidates` and checks the PNG it writes and its errors.
# Usage: render_candidates_test.sh KOLMIRA
set -u
kolmira=$1
status=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

fail() { echo "FAIL $*"; status=1; }

# png_size FILE: prints "WIDTH HEIGHT" from the PNG header.
png_size() {
    local magic
    magic=$(od -An -c -j1 -N3 "$1" | tr -d ' ')
    [[ $magic == PNG ]] || { echo "not a png"; return; }
    echo $((0x$(od -An -tx1 -j16 -N4 "$1" | tr -d ' '))) $((0x$(od -An -tx1 -j20 -N4 "$1" | tr -d ' ')))
}

# A bar at scale 2 reports its pixel size, and the file has that size.
out=$("$kolmira" render-candidates --selected 1 -o "$dir/bar.png" বাংলা বাংলায় ami) || fail "bar: exit $?"
reported=$(sed -n 's/.*: \([0-9]*\) x \([0-9]*\) pixels.*/\1 \2/p' <<<"$out")
[[ -n $reported && $(png_size "$dir/bar.png") == "$reported" ]] || fail "bar: size '$reported' vs '$(png_size "$dir/bar.png")'"

# The vertical list is at least (132 + 5) points wide: 274 pixels at scale 2.
"$kolmira" render-candidates --vertical -o "$dir/list.png" ক খ >/dev/null || fail "list: exit $?"
read -r width _ <<<"$(png_size "$dir/list.png")"
[[ $width == 274 ]] || fail "list: width $width"

# Bad values: a clear message, status 1, no file.
for args in "--selected 3" "--selected -1" "--page 1"; do
    # shellcheck disable=SC2086
    err=$("$kolmira" render-candidates $args -o "$dir/bad.png" ক খ 2>&1 >/dev/null); rc=$?
    [[ $rc == 1 && $err == *"render-candidates:"* && ! -e $dir/bad.png ]] || fail "$args: exit $rc, '$err'"
done
err=$("$kolmira" render-candidates -o "$dir/missing/x.png" ক 2>&1 >/dev/null); rc=$?
[[ $rc == 1 && $err == *"cannot write"* ]] || fail "missing directory: exit $rc, '$err'"
[[ -z $(ls -A "$dir/missing" 2>/dev/null) ]] || fail "missing directory: left files"
err=$("$kolmira" render-candidates -o "$dir/x.png" $'\xff' 2>&1 >/dev/null); rc=$?
[[ $rc == 1 && $err == *"UTF-8"* ]] || fail "invalid UTF-8: exit $rc"

# Usage errors: status 2 (no output file, no words, a bad scale).
"$kolmira" render-candidates ক >/dev/null 2>&1; [[ $? == 2 ]] || fail "no -o"
"$kolmira" render-candidates -o "$dir/x.png" >/dev/null 2>&1; [[ $? == 2 ]] || fail "no words"
"$kolmira" render-candidates --scale 0 -o "$dir/x.png" ক >/dev/null 2>&1; [[ $? == 2 ]] || fail "scale 0"

exit $status
