#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Chromium's Lighthouse audit of the typing page (accessibility, best
# practices, performance), with Debian's Chromium. Not part of CI: it installs
# Lighthouse (12.x, the last for node 20) into build/web/lighthouse once.
# Run after scripts/web.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tools=$root/build/web/lighthouse
if [ ! -x "$tools/node_modules/.bin/lighthouse" ]; then
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund lighthouse@12.8.2 >&2
fi
port=${PORT:-8731}
python3 -m http.server -d "$root/build/web/site" "$port" >/dev/null 2>&1 &
server=$!
trap 'kill $server' EXIT
sleep 1
CHROME_PATH=/usr/bin/chromium "$tools/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" \
  --only-categories=accessibility,best-practices,performance --output=json \
  --output-path="$root/build/web/lighthouse/report.json" --quiet \
  --chrome-flags="--headless --no-sandbox --disable-gpu --disable-quic --no-first-run --disable-background-networking --disable-component-update --disable-sync --user-data-dir=$(mktemp -d)"
node -e 'const r = require(process.argv[1]);
for (const [name, c] of Object.entries(r.categories)) console.log(`${name}: ${Math.round(c.score * 100)}`);' \
  "$root/build/web/lighthouse/report.json"
