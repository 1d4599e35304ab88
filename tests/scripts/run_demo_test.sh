#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/run-demo builds blob in a folder of its own, says what it does and
# runs the demo, leaving the configuration of build/release (the test
# suite's build) and of BUILD, the build running this test, as they were.
#   run_demo_test.sh ROOT BUILD
set -uo pipefail
root=$1 build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# What a configuration is: its cache, and the tests CTest would run.
configuration() {
  local folder
  for folder in "$root/build/release" "$build"; do
    [[ -f $folder/CMakeCache.txt ]] || continue
    sha256sum "$folder/CMakeCache.txt"
    find "$folder" -name CTestTestfile.cmake -print0 | sort -z | xargs -0 -r sha256sum
  done
}
configuration >"$work/before"

mkdir "$work/run"
(cd "$work/run" && printf x | BLOB_PROGRAMS_BUILD="$work/programs" BLOB_FRONT_END=headless \
   CMAKE_BUILD_PARALLEL_LEVEL=4 timeout 600 "$root/scripts/run-demo" "$root/tests/stock/blob.x") \
  >"$work/out" 2>"$work/err"
status=$?
[[ $status -eq 0 ]] || { sed 's/^/  /' "$work/err"; fail "run-demo ended with status $status"; }
for said in "run-demo: building blob in $work/programs" "run-demo: running $work/programs/host/blob"; do
  grep -qF "$said" "$work/err" || { sed 's/^/  /' "$work/err"; fail "run-demo did not say '$said'"; }
done
[[ -x $work/programs/host/blob ]] || fail "no blob in run-demo's own folder"
configuration >"$work/after"
diff "$work/before" "$work/after" >/dev/null || fail "the configuration of build/release or $build changed"
[[ -z $(ls -A "$work/run") ]] || fail "run-demo left files in the folder it ran in: $(ls -A "$work/run")"
echo "ok: run-demo built in its own folder and left the configurations as they were"
