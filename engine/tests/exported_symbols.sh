#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The shared library must export exactly the functions zorel.h declares:
# one missing breaks its users, one more leaks an internal into the ABI.
set -euo pipefail
library=$1 header=$2
declared=$(sed -n 's/^ZOREL_API .*[ *]\([a-z_][a-z0-9_]*\)(.*/\1/p' "$header" | sort)
exported=$(nm -D --defined-only "$library" | awk '$2 != "A" { sub(/@.*/, "", $3); print $3 }' | sort)
if [[ -z "$declared" ]]; then
  echo "no ZOREL_API functions found in $header" >&2
  exit 1
fi
if [[ "$declared" != "$exported" ]]; then
  echo "exported symbols differ from the declarations of $header:" >&2
  diff <(echo "$declared") <(echo "$exported") >&2 || true
  exit 1
fi
echo "$(wc -l <<<"$exported") symbols, all declared in zorel.h"
