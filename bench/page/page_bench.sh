#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's rate on blobs of 100,000 and 1,000,000 triangles (and the stock
# mesh) in headless Chromium, cross-origin isolated (threads) and not: builds the page (scripts/run-web --build) and
# blobgen, makes the meshes into a scratch folder and prints a table.
#   bench/page/page_bench.sh [SECONDS]   measure each mesh for SECONDS (5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/install-deps" --web
"$root/scripts/run-web" --build >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release --target blobgen >/dev/null
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
for mesh in stock 100k 1M; do
  mkdir -p "$site/$mesh"
  for file in index.html index.js index.wasm index-threads.js index-threads.wasm index-threads.worker.js service-worker.js; do ln -s "$root/build/web-site/$file" "$site/$mesh/$file"; done
done
cp "$root/tests/stock/blob.x" "$site/stock/blob.x"
"$root/build/release/tools/blobgen/blobgen" --triangles 100000 --output "$site/100k/blob.x"
"$root/build/release/tools/blobgen/blobgen" --triangles 1000000 --output "$site/1M/blob.x"
node "$here/page_bench.mjs" --chromium "$(command -v chromium)" --modules "$root/tests/web" --root "$root" \
  --site "$site" --seconds "${1:-5}"
