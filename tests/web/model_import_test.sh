#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Model files opened in the web page, in headless Chromium: builds
# build/web/ with its importer (scripts/run-web --build, which builds the
# importer's libraries first when they are not built), installs
# puppeteer-core from package-lock.json and runs model_import_test.mjs
# against native blob-import. Skips (77) only when emscripten, Chromium,
# node or puppeteer-core cannot be installed.
#   model_import_test.sh BLOB_IMPORT
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
blob_import=$(realpath "$1")

skip() { echo "SKIPPED: $*"; exit 77; }

"$root/scripts/install-deps" --web || skip "the page's tests need emscripten, Chromium and node (scripts/install-deps --web)"
chromium=$(command -v chromium || true)
[[ -n "$chromium" ]] || skip "no chromium"
(cd "$here" && timeout 120 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  skip "puppeteer-core cannot be installed from the npm registry (npm ci in tests/web)"
timeout 900 "$root/scripts/web-import-libs" || { echo "FAIL: the importer's libraries (scripts/web-import-libs)"; exit 1; }
timeout 300 "$root/scripts/run-web" --build >/dev/null || { echo "FAIL: the web build"; exit 1; }
[[ -f "$root/build/web/import.js" ]] || { echo "FAIL: the web build has no import.js"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
timeout 200 node "$here/model_import_test.mjs" --chromium "$chromium" --web "$root/build/web" --work "$work" \
  --blob-import "$blob_import" --root "$root"
