#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, checks the format of the changed lines, then
# builds and runs the whole test suite twice:
# the release build, and the build with AddressSanitizer and
# UndefinedBehaviorSanitizer; then builds the web page and package and tests
# them under node and in headless Chromium; then runs every fuzz target for a
# short time.
# Last, it builds once more with the flags Debian packages are built with
# (dpkg-buildflags, all hardening on, warnings as errors) and runs the tests of
# what the packages ship, so a flag that breaks the build shows here before a
# packager meets it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
cd "$root"
echo "== format of the changed lines" >&2
"$root/scripts/check-format.sh"
jobs=$(nproc)
for preset in release asan; do
  echo "== $preset build" >&2
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j"$jobs"
  echo "== $preset tests" >&2
  ctest --preset "$preset" -j"$jobs"
done
echo "== web page and package" >&2
"$root/scripts/web.sh"
"$root/scripts/web-test.sh"

echo "== fuzz targets" >&2
"$root/scripts/fuzz.sh" 20

echo "== build with the distribution's flags" >&2
(
  eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
  cmake -S . -B build/distribution-flags -DCMAKE_BUILD_TYPE=None \
    -DKOLMIRA_WERROR=ON -DKOLMIRA_BENCH=OFF
  cmake --build build/distribution-flags -j"$jobs"
  ctest --test-dir build/distribution-flags -j"$jobs" --output-on-failure \
    -R '^(zorel_exported_symbols|zorel_c_consumer|kolmira_convert_.*|kolmira_fcitx5_tests)$'
)
