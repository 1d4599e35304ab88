#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests that start programs (through test::run_process) REPEATS
# times each, JOBS at once, while LOAD busy loops (as many as the machine
# has cores unless told) keep it loaded: a child that waited for a lock held
# at the fork would show as a test killed by its time limit.
#   [LOAD=N] repeat_process_tests.sh BUILD_DIR [REPEATS] [JOBS]
# For the sanitizer build: repeat_process_tests.sh build/debug 50 16
set -euo pipefail
build=$1 repeats=${2:-50} jobs=${3:-16}
tests='^(HeadlessBlob|BlobRecord|RecordFiles|BlobgenTool|RegressionFrames|RunProcess)\.'
load_pids=()
stop_load() { for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_load EXIT
load=${LOAD:-$(nproc)}
for ((i = 0; i < load; i++)); do
  (while :; do :; done) &
  load_pids+=($!)
done
count=$(ctest --test-dir "$build" -N -R "$tests" | sed -n 's/^Total Tests: //p')
echo "$count tests, $repeats times each, $jobs at once, under $load busy loops"
start=$SECONDS
ctest --test-dir "$build" -R "$tests" --repeat "until-fail:$repeats" -j "$jobs" --timeout 120 --output-on-failure
echo "$((count * repeats)) runs passed in $((SECONDS - start)) s"
