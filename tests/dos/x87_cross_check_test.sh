#!/bin/sh
# SPDX-License-Identifier: MIT
# x87_cross_check_test.sh X87_DUMP HOST_DUMP FRAMES MESH...: blob-dump built
# with the DOS build's code generation and run on this machine's x87 writes
# the same frame dump, byte for byte, as blob-dump built for this computer.
set -u
x87_dump=$1 host_dump=$2 frames=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
for mesh in "$@"; do
  cp "$mesh" "$work/blob.x"
  if ! (cd "$work" && "$x87_dump" x87.dmp "$frames" >x87.out && "$host_dump" host.dmp "$frames" >host.out) ||
    ! cmp -s "$work/x87.dmp" "$work/host.dmp" || ! cmp -s "$work/x87.out" "$work/host.out"; then
    echo "FAIL $mesh: $(cmp "$work/x87.dmp" "$work/host.dmp" 2>&1 | head -1)"
    failures=$((failures + 1))
  else
    echo "ok   $mesh: $frames frames"
  fi
done
exit $((failures != 0))
