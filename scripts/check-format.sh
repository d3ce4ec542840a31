#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the changed lines of C and C++ files follow .clang-format.
# Only changed lines count, so untouched code is never a failure. "Changed"
# means: against $KOLMIRA_FORMAT_BASE when set (e.g. the branch point of a
# merge request), else the work tree and the last commit against its parent;
# a first commit with no parent has nothing to compare and passes.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
if ! git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  echo "check-format: not a git work tree, nothing to compare" >&2
  exit 0
fi
base=${KOLMIRA_FORMAT_BASE:-}
if [[ -z $base ]]; then
  if ! git rev-parse --verify --quiet HEAD~1 > /dev/null; then
    echo "check-format: no earlier commit to compare with" >&2
    exit 0
  fi
  base=HEAD~1
fi
diff=$(git clang-format-14 --binary clang-format-14 --diff --extensions c,cc,cpp,h "$base" -- \
  engine app frontend tools bench fuzz)
case $diff in
  "" | "no modified files to format" | "clang-format did not modify any files") exit 0 ;;
esac
echo "$diff"
echo "check-format: the lines above differ from .clang-format; run" >&2
echo "  git clang-format-14 --binary clang-format-14 $base" >&2
exit 1
