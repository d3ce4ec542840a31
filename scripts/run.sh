#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds the release configuration and runs
# kolmira with the given arguments.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
cd "$root"
{
  cmake --preset release
  cmake --build --preset release --target kolmira -j"$(nproc)"
} >&2
exec "$root/build/release/tools/kolmira/kolmira" "$@"
