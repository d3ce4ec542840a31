#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Tests the web build (scripts/web.sh makes it): the JavaScript layer and the
# package under node, against the native `kolmira convert` of the release
# build, then the typing page in Debian's headless Chromium.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root/web"
# The test tools from npm, installed again only when their list changed.
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund >&2
fi
node --test tests/node/*.test.mjs tests/browser/*.test.mjs
