#!/bin/bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up and memory of Bengali spell checking, Kolmira beside hunspell-bn in
# the same run on the same machine:
#   - provider ready: an Enchant host asks for the dictionary until the first
#     check answers (Kolmira's provider for "bn"; hunspell's for "bn_BD");
#   - first check from the command line: `kolmira spell check WORD` against
#     `hunspell -d bn_BD -l` on the same word, whole process, wall clock;
#   - private and shared resident memory of Enchant hosts holding the
#     dictionary, one process and three at once (from /proc/PID/smaps_rollup),
#     beside a host that holds none. Private dirty is memory no other process
#     can share; private clean is file pages only this process maps so far
#     (the mapped index in a lone process), which turn shared as soon as a
#     second process maps the file.
# Usage: bash bench/spell/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${1:-$root/build/release}
runs=${2:-21}
word=আমি
host=$build/bench/spell/spell_provider_ready
kolmira=$build/tools/kolmira/kolmira
module=$build/app/spell/enchant/enchant_kolmira.so
shim=$build/app/spell/tests/libenchant_module_dir_redirect.so
system_modules=$(pkg-config --variable=libdir enchant-2)/enchant-2
for f in "$host" "$kolmira" "$module" "$shim" "$system_modules/enchant_hunspell.so" \
         /usr/share/hunspell/bn_BD.dic; do
  [ -e "$f" ] || { echo "startup.sh: $f is missing (build the release preset; install hunspell-bn)" >&2; exit 2; }
done

tmp=$(mktemp -d)
holders=()
cleanup() {
  for pid in "${holders[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir -p "$tmp/modules" "$tmp/config"
cp "$module" "$system_modules/enchant_hunspell.so" "$tmp/modules/"
printf 'bn:kolmira\nbn_BD:hunspell\n' > "$tmp/config/enchant.ordering"
export ENCHANT_CONFIG_DIR=$tmp/config XDG_CONFIG_HOME=$tmp/config
export KOLMIRA_TEST_ENCHANT_MODULE_DIR=$tmp/modules
# The provider reads only an installed list unless told: the tree's list
# (whose index the build made) stands in for it.
unset KOLMIRA_SPELL_INDEX
export KOLMIRA_SPELL_DICTIONARY=$root/data/dictionary.json

median() { sort -n | awk '{v[NR]=$1} END {m=(NR+1)/2; printf "%.1f", (v[int(m)]+v[int(m+0.5)])/2}'; }
elapsed_ms() {  # runs the command, prints its wall time in ms
  local start=$EPOCHREALTIME
  "$@" > /dev/null 2>&1 < /dev/null
  local end=$EPOCHREALTIME
  awk -v s="$start" -v e="$end" 'BEGIN {printf "%.2f\n", (e - s) * 1000}'
}

: > "$tmp/ready.kolmira"; : > "$tmp/ready.hunspell"; : > "$tmp/cli.kolmira"; : > "$tmp/cli.hunspell"
ready() {  # tag file: appends the wall and the CPU time until the first check answered
  LD_PRELOAD=$shim "$host" "$1" "$word" 2>/dev/null \
    | sed 's/.*ready_ms=\([0-9.]*\) cpu_ms=\([0-9.]*\).*/\1 \2/' >> "$2"
}
for ((i = 0; i < runs; i++)); do  # interleaved, so load changes touch both alike
  ready bn "$tmp/ready.kolmira"
  ready bn_BD "$tmp/ready.hunspell"
  elapsed_ms "$kolmira" spell check "$word" >> "$tmp/cli.kolmira"
  elapsed_ms bash -c "echo $word | hunspell -d bn_BD -l" >> "$tmp/cli.hunspell"
done
LD_PRELOAD=$shim "$host" bn "$word" 2>/dev/null | grep -q "provider=kolmira correct=1" \
  || { echo "startup.sh: the Kolmira provider did not answer" >&2; exit 1; }

# Memory: hosts that hold the dictionary until their standard input closes.
kb() { awk -v k="$2:" '$1 == k {print $2}' "/proc/$1/smaps_rollup"; }
memory() {  # tag count -> "private MB, shared MB, Pss MB" averaged per process
  local tag=$1 count=$2 pids=() fifo
  for ((p = 0; p < count; p++)); do
    fifo=$tmp/hold.$tag.$p
    mkfifo "$fifo"
    LD_PRELOAD=$shim "$host" "$tag" "$word" --hold < "$fifo" > "$fifo.out" 2>/dev/null &
    pids+=($!)
    holders+=($!)
    exec {fd}> "$fifo"
    eval "hold_fd_$p=$fd"
  done
  for ((p = 0; p < count; p++)); do
    for _ in $(seq 400); do grep -q ready "$tmp/hold.$tag.$p.out" && break; sleep 0.05; done
  done
  local private=0 clean=0 shared=0 pss=0
  for pid in "${pids[@]}"; do
    private=$((private + $(kb "$pid" Private_Dirty)))
    clean=$((clean + $(kb "$pid" Private_Clean)))
    shared=$((shared + $(kb "$pid" Shared_Clean) + $(kb "$pid" Shared_Dirty)))
    pss=$((pss + $(kb "$pid" Pss)))
  done
  for ((p = 0; p < count; p++)); do eval "exec {hold_fd_$p}>&-"; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -f "$tmp"/hold."$tag".*
  awk -v a="$private" -v d="$clean" -v b="$shared" -v c="$pss" -v n="$count" \
    'BEGIN {printf "%.1f MB private dirty, %.1f MB private clean, %.1f MB shared, %.1f MB Pss",
            a/n/1024, d/n/1024, b/n/1024, c/n/1024}'
}

echo "Spell start-up and memory, $runs runs each, interleaved ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
wall() { cut -d' ' -f1 "$1" | median; }
cpu() { cut -d' ' -f2 "$1" | median; }
printf '%-34s %12s %12s\n' "median wall time" "Kolmira" "hunspell-bn"
printf '%-34s %9s ms %9s ms\n' "provider ready through Enchant" \
  "$(wall "$tmp/ready.kolmira")" "$(wall "$tmp/ready.hunspell")"
printf '%-34s %9s ms %9s ms\n' "  CPU time of the host until then" \
  "$(cpu "$tmp/ready.kolmira")" "$(cpu "$tmp/ready.hunspell")"
printf '%-34s %9s ms %9s ms\n' "first check from the command line" \
  "$(median < "$tmp/cli.kolmira")" "$(median < "$tmp/cli.hunspell")"
# The host alone: Enchant's own start with our module loaded among its providers.
: > "$tmp/ready.none"
for ((i = 0; i < runs; i++)); do ready none "$tmp/ready.none"; done
printf '%-34s %9s ms (CPU %s ms)\n' "  of which the broker's own start" "$(wall "$tmp/ready.none")" "$(cpu "$tmp/ready.none")"
echo "resident memory per Enchant host process (after the first check):"
for n in 1 3; do
  echo "  $n process(es): host alone:   $(memory none $n)"
  echo "  $n process(es): Kolmira (bn): $(memory bn $n)"
  echo "  $n process(es): hunspell (bn_BD): $(memory bn_BD $n)"
done
peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
echo "peak resident memory of the command line check: Kolmira $(peak "$kolmira" spell check "$word") kB," \
  "hunspell $(peak bash -c "echo $word | exec hunspell -d bn_BD -l") kB"
