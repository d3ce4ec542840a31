#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice:
# the release build, and the build with AddressSanitizer and
# UndefinedBehaviorSanitizer; then runs every fuzz target for a short time.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
cd "$root"
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset build" >&2
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset tests" >&2
  ctest --preset "$preset" -j"$jobs"
done
echo "== fuzz targets" >&2
"$root/scripts/fuzz.sh" 20
