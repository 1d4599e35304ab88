#!/bin/sh
# SPDX-License-Identifier: MIT
# qemu_refusal_test.sh KIT BLOBREC: under JEMM386 without VCPI (and without
# EMS), the processor in virtual-8086 mode and neither VCPI nor DPMI there,
# BLOBREC.EXE must refuse to start: the loader's line about virtual-8086 mode,
# with the advice to turn VCPI on,
# on standard output, exit status 250, no frames, and DOS back at the prompt.
set -u
kit=$1 blobrec=$2
. "$(dirname "$0")/qemu_prelude.sh"
skip_without_qemu "$kit"
work=$(mktemp -d)
mkdir "$work/c"
cp "$blobrec" "$work/c/BLOBREC.EXE"
DOS_KIT=$kit OUT="$work/out" TIME=480 "$(dirname "$0")/dos_qemu.sh" "$work/c" v86 "BLOBREC 3 > OUT.TXT" \
  >"$work/qemu.log" 2>&1
status=$?
first=$(head -1 "$work/out/OUT.TXT" 2>/dev/null | tr -d '\r')
expected='The processor is in virtual-8086 mode: a memory manager such as EMM386 is'
failures=0
if [ $status -ne 250 ]; then
  echo "FAIL exit status $status, not 250: $(tail -2 "$work/qemu.log")"; failures=$((failures + 1)); fi
if [ "$first" != "$expected" ]; then
  echo "FAIL it said '$first'"; failures=$((failures + 1)); fi
if ! grep -q 'Turn its VCPI on' "$work/out/OUT.TXT" 2>/dev/null; then
  echo "FAIL its advice does not include turning VCPI on: $(cat "$work/out/OUT.TXT" 2>/dev/null)"; failures=$((failures + 1)); fi
if [ -e "$work/out/FRAMES.DMP" ]; then
  echo "FAIL it wrote frames"; failures=$((failures + 1)); fi
if [ $failures -eq 0 ]; then
  echo "ok   refused under a virtual-8086 monitor without VCPI: '$first', status 250"
  rm -rf "$work"
else
  echo "(kept in $work)"
fi
exit $((failures != 0))
