#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs blob-record for five frames, writing PNG frames and a GIF, under
# valgrind in a scratch folder, on a copy of MESH as blob.x (or with no
# blob.x for "-"). Fails on any memory error or leak, or when the program's
# output differs from EXPECTED (printf %b escapes), or when its exit status
# is not 1 with a message and 0 without one. Exit 77 (skipped) when
# valgrind is not installed.
#   valgrind_record.sh BLOB_RECORD MESH|- EXPECTED
set -eu
if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind not found: skipped"
  exit 77
fi
record=$1 mesh=$2 expected=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
[ "$mesh" = - ] || cp "$mesh" "$dir/blob.x"
cd "$dir"
status=0
valgrind -q --error-exitcode=99 --leak-check=full --log-file=valgrind.log \
  "$record" --frames 5 --png frames --gif frames.gif >output.txt || status=$?
cat valgrind.log
expected_status=0
[ -z "$expected" ] || expected_status=1
if [ "$status" -ne "$expected_status" ]; then
  echo "blob-record under valgrind exited with $status, not $expected_status" >&2
  exit 1
fi
printf '%b' "$expected" >expected.txt
if ! cmp -s expected.txt output.txt; then
  echo "output differs; expected:" >&2
  cat expected.txt >&2
  echo "got:" >&2
  cat output.txt >&2
  exit 1
fi
