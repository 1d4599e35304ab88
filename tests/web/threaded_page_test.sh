#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's threaded build in headless Chromium: builds build/web/
# (scripts/run-web --build, which puts the threaded build beside the page),
# installs puppeteer-core from package-lock.json and runs
# threaded_page_test.mjs. Skips (77) only when emscripten, Chromium, node or
# puppeteer-core cannot be installed.
#   threaded_page_test.sh BLOBGEN
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
blobgen=$(realpath "$1")

skip() { echo "SKIPPED: $*"; exit 77; }

"$root/scripts/install-deps" --web || skip "the page's tests need emscripten, Chromium and node (scripts/install-deps --web)"
chromium=$(command -v chromium || true)
[[ -n "$chromium" ]] || skip "no chromium"
(cd "$here" && timeout 120 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  skip "puppeteer-core cannot be installed from the npm registry (npm ci in tests/web)"
timeout 300 "$root/scripts/run-web" --build >/dev/null || { echo "FAIL: the web build"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout 200 node "$here/threaded_page_test.mjs" --chromium "$chromium" --web "$root/build/web" --work "$work" \
  --root "$root" --blobgen "$blobgen"
