#!/bin/sh
# SPDX-License-Identifier: MIT
# dos_record_test.sh ROOT BLOB_RECORD FRAMES MESH...: for each mesh (a file,
# or "missing" for a folder without blob.x), scripts/dos-record and
# blob-record with --frames FRAMES --png and --gif must write the same
# files, byte for byte, and the same standard output, and both end with
# status 0, or 1 where the mesh reader wrote a message. A case that differs keeps its folder (the DOS frames in dos/,
# blob-record's in host/) and names it.
set -u
root=$1 blob_record=$2 frames=$3
shift 3
work=$(mktemp -d)
failures=0
n=0
for mesh in "$@"; do
  n=$((n + 1))
  case_dir="$work/case-$n"
  mkdir -p "$case_dir"
  [ "$mesh" = missing ] || cp "$mesh" "$case_dir/blob.x"
  (cd "$case_dir" && "$blob_record" --frames "$frames" --png host --gif host.gif >host.out 2>host.err)
  host_status=$?
  (cd "$case_dir" && "$root/scripts/dos-record" --frames "$frames" --png dos --gif dos.gif >dos.out 2>dos.err)
  dos_status=$?
  problem=
  expected_status=0
  [ -s "$case_dir/host.out" ] && expected_status=1
  if [ $host_status -ne $expected_status ] || [ $dos_status -ne $expected_status ]; then
    problem="exit status $dos_status on DOS, $host_status here, not $expected_status: $(tail -2 "$case_dir/dos.err")"
  elif ! cmp -s "$case_dir/host.out" "$case_dir/dos.out"; then
    problem="standard output differs: '$(cat "$case_dir/dos.out")' on DOS, '$(cat "$case_dir/host.out")' here"
  elif ! diff -r "$case_dir/host" "$case_dir/dos" >/dev/null; then
    problem="frames differ: $(diff -rq "$case_dir/host" "$case_dir/dos" | head -3)"
  elif ! cmp -s "$case_dir/host.gif" "$case_dir/dos.gif"; then
    problem="the GIFs differ"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL $mesh: $problem (kept in $case_dir)"
    failures=$((failures + 1))
  else
    echo "ok   $mesh: $frames frames, output '$(tr '\n' '|' <"$case_dir/host.out")'"
    rm -rf "$case_dir"
  fi
done
[ $failures -eq 0 ] && rm -rf "$work"
exit $((failures != 0))
