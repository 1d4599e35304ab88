#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One of the page's tests in headless Chromium: builds build/web-site/
# (scripts/run-web --build: the page, its threaded build and its importer),
# installs puppeteer-core and axe-core from package-lock.json and runs
# TEST.mjs with the browser, the built page, a scratch folder and the
# repository's root, and the test's own arguments after them. Skips (77)
# only when emscripten, Chromium, node or those packages cannot be installed.
#   browser_test.sh TEST.mjs [ARGUMENT ...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
test=$1
shift

skip() { echo "SKIPPED: $*"; exit 77; }

"$root/scripts/install-deps" --web || skip "the page's tests need emscripten, Chromium and node (scripts/install-deps --web)"
chromium=$(command -v chromium || true)
[[ -n "$chromium" ]] || skip "no chromium"
(cd "$here" && timeout 120 npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
  skip "puppeteer-core and axe-core cannot be installed from the npm registry (npm ci in tests/web)"
timeout 1200 "$root/scripts/run-web" --build >/dev/null || { echo "FAIL: the web build (scripts/run-web --build)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The browser's profile (under the temporary folder) goes with the work folder.
TMPDIR="$work" timeout 600 node "$here/$test" --chromium "$chromium" --web "$root/build/web-site" --work "$work" --root "$root" "$@"
