#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The web page in headless Chromium: builds build/web/ (scripts/run-web
# --build), installs puppeteer-core and axe-core from package-lock.json and
# runs page_test.mjs, which serves the page on 127.0.0.1 and compares it with
# blob-record. Skips (77) only when emscripten, Chromium, node
# or those packages cannot be installed.
#   page_test.sh BLOB_RECORD PNG_FRAME_BYTES
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
blob_record=$1
png_frame_bytes=$2

skip() { echo "SKIPPED: $*"; exit 77; }

"$root/scripts/install-deps" --web || skip "the page's tests need emscripten, Chromium and node (scripts/install-deps --web)"
chromium=$(command -v chromium || true)
[[ -n "$chromium" ]] || skip "no chromium"
(cd "$here" && timeout 120 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  skip "puppeteer-core and axe-core cannot be installed from the npm registry (npm ci in tests/web)"
timeout 180 "$root/scripts/run-web" --build >/dev/null || { echo "FAIL: the web build"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout 200 node "$here/page_test.mjs" --chromium "$chromium" --web "$root/build/web" --work "$work" \
  --blob-record "$blob_record" --png-frame-bytes "$png_frame_bytes" --root "$root"
