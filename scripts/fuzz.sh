#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (CMake preset "fuzz", clang) and runs each on
# top of its seed corpus for a fixed time. A finding fails the run; its input
# is kept in build/fuzz/findings/.
#   scripts/fuzz.sh                  every target, 20 s each (as CI runs it)
#   scripts/fuzz.sh 3600 spell_fuzz  one target for an hour
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-20}
shift || true
cd "$root"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)"

if (($#)); then targets=("$@"); else
  mapfile -t targets < <(cd fuzz/corpus && ls)
fi
findings="$root/build/fuzz/findings"
mkdir -p "$findings"
failed=0
for target in "${targets[@]}"; do
  # New inputs go to a scratch directory: the committed corpus stays as it is.
  scratch=$(mktemp -d)
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536
           -print_final_stats=1 -artifact_prefix="$findings/$target-")
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")
  log="$root/build/fuzz/$target.log"
  if "build/fuzz/fuzz/$target" "${options[@]}" "$scratch" "fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: no finding in ${seconds}s, $runs inputs run" >&2
  else
    echo "fuzz: $target: FINDING (see $log and $findings)" >&2
    tail -n 40 "$log" >&2
    failed=1
  fi
  rm -rf "$scratch"
done
exit "$failed"
