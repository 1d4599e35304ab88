#!/bin/bash
# SPDX-License-Identifier: MIT
# memory_test.sh ROOT BLOBREC A20STATE BLOBGEN: BLOBREC.EXE in DOSBox with
# little memory, with and without DOS's XMS driver: a mesh too large for the
# memory is refused in one line that says what it needs and what there is,
# a machine without room for the program itself likewise, each with exit
# status 250; the stock blob runs in 2 MB, and the large mesh in the memory
# scripts/dosbox-run gives it by itself ("auto"). A20 is as it was before every
# run (A20STATE.COM's status: 1 if on). (DOS's shell makes a line's
# redirection file before it tests the IF: each file is there, empty or not.)
set -u
root=$1 blobrec=$2 a20state=$3 blobgen=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$blobgen" --frequency 40 --output "$work/large.x" || exit 1    # 32,000 faces, 2.2 MB
# DOSBox memsize (MB) | XMS driver | mesh | BLOBREC's output | its status
cases="2|true|large|^Not enough memory for blob\.x: it needs 1[0-9]\{3\} KB, there are [0-9]\{3\} KB\.|250
2|false|large|^Not enough memory for blob\.x: it needs 1[0-9]\{3\} KB, there are [0-9]\{3\} KB\.|250
1|true|stock|^Not enough extended memory: this program needs [0-9]* KB above the first megabyte, there are 0 KB\.|250
2|true|stock|^Protected mode: XMS|0
2|false|stock|^Protected mode: raw|0
auto|true|large|^Protected mode: XMS|0"
failures=0
n=0
while IFS='|' read -r memsize xms mesh output status; do
  n=$((n + 1))
  what="memsize $memsize, XMS $xms, $mesh mesh"
  rm -rf "$work/c" && mkdir "$work/c"
  cp "$blobrec" "$work/c/BLOBREC.EXE"
  cp "$a20state" "$work/c/A20STATE.COM"
  if [ "$mesh" = stock ]; then cp "$root/tests/stock/blob.x" "$work/c/"; else cp "$work/$mesh.x" "$work/c/blob.x"; fi
  memory=(MEMSIZE="$memsize")
  [ "$memsize" = auto ] && memory=()
  if ! env "${memory[@]}" XMS="$xms" "$root/scripts/dosbox-run" "$work/c" max 60 "A20STATE.COM
IF ERRORLEVEL 1 ECHO A20 is on> A20B.TXT
BLOBREC.EXE 2 > OUT.TXT
IF ERRORLEVEL $status IF NOT ERRORLEVEL $((status + 1)) ECHO status $status> STATUS.ST
A20STATE.COM
IF ERRORLEVEL 1 ECHO A20 is on> A20A.TXT"; then
    echo "FAIL $what: DOSBox"; failures=$((failures + 1)); continue
  fi
  problem=
  grep -q "$output" "$work/c/OUT.TXT" || problem="it said '$(cat "$work/c/OUT.TXT")'"
  grep -q "status $status" "$work/c/STATUS.ST" 2>/dev/null || problem="$problem; its status is not $status"
  before=$(grep -c on "$work/c/A20B.TXT") after=$(grep -c on "$work/c/A20A.TXT")
  [ "$before" = "$after" ] || problem="$problem; A20 on: $before before, $after after"
  if [ -z "$problem" ]; then echo "ok   $what: '$(tr -d '\r' <"$work/c/OUT.TXT" | tail -1)', status $status"; else
    echo "FAIL $what: $problem"; failures=$((failures + 1)); fi
done <<<"$cases"
exit $((failures != 0))
