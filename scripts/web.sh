#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Kolmira for the web into build/web/: the engine in WebAssembly with
# Debian's emscripten, the npm package (build/web/package/) and the typing
# page (build/web/site/). Installs what it needs first; repeat runs rebuild
# only what changed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/deps.sh" "$root/scripts/packages.d/web"
if ! command -v npm >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >&2
fi
cd "$root"
out=$root/build/web
jobs=$(nproc)
# Debian's emscripten finds its JavaScript parser (node-acorn) here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

echo "== native table generator" >&2
cmake --preset release >/dev/null
cmake --build build/release --target zorel_generate_tables -j"$jobs"

echo "== engine in WebAssembly" >&2
# The cross compiler sees nlohmann-json's headers alone, not /usr/include.
mkdir -p "$out/include"
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
emcmake cmake -S web -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DZOREL_HOST_GENERATE_TABLES="$root/build/release/engine/data/zorel_generate_tables" \
  -DKOLMIRA_JSON_INCLUDE="$out/include" -Wno-dev >/dev/null
cmake --build "$out/wasm" --target zorel_wasm -j"$jobs"

echo "== package and page" >&2
rm -rf "$out/package" "$out/site"
mkdir -p "$out/package" "$out/site"
cp web/js/*.mjs web/js/kolmira.d.ts web/package/package.json web/package/README.md \
  web/package/cli.mjs "$out/wasm/zorel.mjs" "$out/wasm/zorel.wasm" "$out/package/"
chmod +x "$out/package/cli.mjs"
cp -r web/site/. "$out/site/"
mkdir -p "$out/site/kolmira"
cp web/js/*.mjs "$out/wasm/zorel.mjs" "$out/wasm/zorel.wasm" "$out/site/kolmira/"
node web/tools/write-service-worker.mjs "$out/site"
echo "Built $out/site (serve it: python3 -m http.server -d $out/site) and $out/package" >&2
