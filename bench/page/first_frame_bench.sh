#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How soon the page answers on a slow phone (first_frame_bench.mjs): the
# first frame on slow 4G with the CPU four times slower, isolated and on one
# thread, and a 100,000-triangle OBJ opened with the CPU four times slower.
# Builds the page (scripts/run-web --build) and prints two tables.
#   bench/page/first_frame_bench.sh [TRIES]   first frames TRIES times each (3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
"$root/scripts/install-deps" --web
"$root/scripts/run-web" --build >/dev/null
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
node "$here/first_frame_bench.mjs" --chromium "$(command -v chromium)" --modules "$root/tests/web" --root "$root" \
  --site "$root/build/web-site" --work "$work" --tries "${1:-3}"
