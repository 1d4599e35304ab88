# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the front-end test scripts: failure counting and polling.

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# wait_for SECONDS COMMAND...: polls until COMMAND succeeds.
wait_for() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}
