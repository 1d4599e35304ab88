#!/bin/sh
# SPDX-License-Identifier: MIT
# qemu_record_test.sh KIT CONFIG MODE FRAMES BLOBREC BLOB_RECORD BLOB_RECORD_DUMP
#                     XMSFREE KEYWAIT STOCK_MESH MESH...
# Boots FreeDOS in QEMU (dos_qemu.sh with the kit KIT; in Bochs, dos_bochs.sh,
# where EMULATOR is bochs) in memory configuration CONFIG and,
# from one batch file, runs BLOBREC.EXE FRAMES on the stock mesh twice, then
# once on each further MESH. Each run must say "Protected mode: MODE" first,
# then write what blob-record writes for the same mesh: the same standard
# output and the same PNG frames, byte for byte. What the XMS driver has
# free (XMSFREE.COM; a DPMI host takes its memory from it) must be the same
# before the first run and after each of the two on the stock mesh.
# A case that differs keeps its folder and names it.
set -u
kit=$1 config=$2 mode=$3 frames=$4 blobrec=$5 blob_record=$6 blob_record_dump=$7
xmsfree=$8 keywait=$9
shift 9
stock=$1
shift
. "$(dirname "$0")/qemu_prelude.sh"
if [ "${EMULATOR:-qemu}" = bochs ]; then skip_without_bochs "$kit"; else skip_without_qemu "$kit"; fi
work=$(mktemp -d)
mkdir "$work/c"
cp "$blobrec" "$work/c/BLOBREC.EXE"
cp "$xmsfree" "$work/c/XMSFREE.COM"
cp "$keywait" "$work/c/KEYWAIT.COM"
cp "$stock" "$work/c/BLOB.X"

# Run i: blob.x from mesh i (1 and 2: the stock one), its output in OUTi.TXT,
# its frames in FRAMESi.DMP; the key that ended it taken from the buffer.
{
  echo "XMSFREE > MEM0.TXT"
  n=0
  for mesh in "$stock" "$stock" "$@"; do
    n=$((n + 1))
    if [ $n -gt 2 ]; then
      cp "$mesh" "$work/c/MESH$n.X"
      echo "DEL BLOB.X"
      echo "REN MESH$n.X BLOB.X"
    fi
    echo "BLOBREC $frames > OUT$n.TXT"
    echo "KEYWAIT"
    echo "REN FRAMES.DMP FRAMES$n.DMP"
    [ $n -gt 2 ] || echo "XMSFREE > MEM$n.TXT"
  done
} | sed -e 's/$/\r/' >"$work/c/RUN.BAT"

runs=$(($# + 2))
DOS_KIT=$kit OUT="$work/out" TIME=$((240 + 2 * runs * frames)) \
  dos_run "$work/c" "$config" CALL RUN.BAT \
  >"$work/qemu.log" 2>&1
status=$?
if [ $status -eq 124 ] || [ $status -eq 125 ]; then
  echo "FAIL ${EMULATOR:-qemu} $config: FreeDOS did not finish the runs (dos_qemu.sh: $status; kept in $work)"
  exit 1
fi

failures=0
fail() {
  echo "FAIL ${EMULATOR:-qemu} $config: $1 (kept in $work)"
  failures=$((failures + 1))
}
n=0
for mesh in "$stock" "$stock" "$@"; do
  n=$((n + 1))
  case_dir="$work/case-$n"
  mkdir -p "$case_dir"
  cp "$mesh" "$case_dir/blob.x"
  (cd "$case_dir" && "$blob_record" --frames "$frames" --png host >host.out 2>host.err)
  out="$work/out/OUT$n.TXT"
  if [ ! -f "$work/out/FRAMES$n.DMP" ]; then
    fail "run $n ($mesh): no frames: $(cat "$out" 2>/dev/null)"
    continue
  fi
  first=$(head -1 "$out" | tr -d '\r')
  if [ "$first" != "Protected mode: $mode" ]; then
    fail "run $n ($mesh): '$first', not 'Protected mode: $mode'"
  fi
  tail -n +2 "$out" | tr -d '\r' >"$case_dir/dos.out"
  if ! cmp -s "$case_dir/host.out" "$case_dir/dos.out"; then
    fail "run $n ($mesh): standard output '$(cat "$case_dir/dos.out")', blob-record's '$(cat "$case_dir/host.out")'"
  elif ! "$blob_record_dump" "$work/out/FRAMES$n.DMP" --frames "$frames" --png "$case_dir/dos" \
         >/dev/null 2>"$case_dir/dump.err"; then
    fail "run $n ($mesh): the frame dump is incomplete: $(cat "$case_dir/dump.err")"
  elif ! diff -r "$case_dir/host" "$case_dir/dos" >/dev/null; then
    fail "run $n ($mesh): frames differ: $(diff -rq "$case_dir/host" "$case_dir/dos" | head -3)"
  else
    echo "ok   ${EMULATOR:-qemu} $config run $n ($mesh): $frames frames as blob-record's, '$first'"
  fi
done
before=$(cat "$work/out/MEM0.TXT" 2>/dev/null)
for n in 1 2; do
  after=$(cat "$work/out/MEM$n.TXT" 2>/dev/null)
  if [ -z "$before" ] || [ "$after" != "$before" ]; then
    fail "XMS free after run $n: '$after', before: '$before'"
  else
    echo "ok   ${EMULATOR:-qemu} $config XMS free after run $n as before: $(echo "$after" | tr -d '\r')"
  fi
done
[ $failures -eq 0 ] && rm -rf "$work"
exit $((failures != 0))
