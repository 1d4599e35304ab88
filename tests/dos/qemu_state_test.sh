#!/bin/sh
# SPDX-License-Identifier: MIT
# qemu_state_test.sh KIT CONFIG BLOBREC FAULTTST STATE SETTS MESH BLOB BLOBGEN
#                    CTRLCRUN: boots
# FreeDOS in QEMU in memory configuration CONFIG (dos_qemu.sh with the kit
# KIT; in Bochs, dos_bochs.sh, where EMULATOR is bochs) and, from one batch file, runs the table of cases below, each
# followed by STATE.COM, whose line (free conventional, XMS and EMS memory,
# PIC masks, A20, video mode, BREAK, the vectors a program may hook) must be
# the one from before the first case: every way out gives everything back.
#   WPROT   BLOBREC.EXE with its files on a write-protected floppy as B::
#           the critical error is failed, FRAMES.DMP cannot be created,
#           status 1, and no prompt (one would wait for a key: no status)
#   DOSEND  FAULTTST.EXE q, which asks DOS to end it: status 7
#   CRITICAL  FAULTTST.EXE c, a critical error that allows no Fail: the
#           program ends once the call is back, status 252
#   TS      BLOBREC.EXE after SETTS.COM has set CR0.TS (where DOS runs in
#           real mode): it runs, status 0
#   CTRLC   BLOB.EXE on a big mesh (BLOBGEN's, 2.2 MB) with BREAK ON, Ctrl-C
#           queued while it loads (CTRLCRUN.COM): the demo ends, status 0,
#           and DOS writes no ^C
set -u
kit=$1 config=$2 blobrec=$3 faulttst=$4 state=$5 setts=$6 mesh=$7 blob=$8 blobgen=$9 ctrlcrun=${10}
. "$(dirname "$0")/qemu_prelude.sh"
if [ "${EMULATOR:-qemu}" = bochs ]; then skip_without_bochs "$kit"; else skip_without_qemu "$kit"; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c" "$work/b"
cp "$blobrec" "$work/c/BLOBREC.EXE"
cp "$faulttst" "$work/c/FAULTTST.EXE"
cp "$state" "$work/c/STATE.COM"
cp "$setts" "$work/c/SETTS.COM"
cp "$mesh" "$work/c/BLOB.X"
cp "$mesh" "$work/b/BLOB.X"
cp "$blob" "$work/c/BLOB.EXE"
cp "$ctrlcrun" "$work/c/CTRLCRUN.COM"
mkdir "$work/c/BIG"
"$blobgen" --frequency 40 --output "$work/c/BIG/BLOB.X" >/dev/null || exit 1
# STATUS.BAT FILE: the exit status so far into FILE.
{
  echo "@ECHO OFF"
  echo "SET RC=0"
  for n in $(seq 1 255); do echo "IF ERRORLEVEL $n SET RC=$n"; done
  echo "ECHO %RC%> %1"
} | sed -e 's/$/\r/' >"$work/c/STATUS.BAT"
# name | commands (;) | the status | the first line written (a pattern; - for none)
case $config in
  raw) mode=raw ;; xms) mode=XMS ;; vcpi) mode=VCPI ;; dpmi|vcpi-dpmi) mode=DPMI ;;
  *) echo "qemu_state_test.sh: CONFIG is raw, xms, vcpi, dpmi or vcpi-dpmi" >&2; exit 2 ;;
esac
cases="WPROT|B:>NUL;C:\\BLOBREC 2|1|Protected mode: $mode
DOSEND|FAULTTST q|7|The program asked DOS to end it; the loader ended it instead\\.
CTRLC|CD \\BIG;BREAK ON;CTRLCRUN|0|-
CRITICAL|FAULTTST c|252|A critical error that allowed no Fail: the program ends\\."
case $config in
  raw|xms|dpmi) cases="$cases
TS|SETTS;BLOBREC 2|0|Protected mode: $mode" ;;
esac
{
  echo "STATE > C:\\STATE0.TXT"
  while IFS='|' read -r name command status first; do
    echo "$command" | tr ';' '\n' | sed -e '$s/$/'" > C:\\\\$name.TXT/"
    echo "CALL C:\\STATUS.BAT C:\\$name.ST"
    echo "C:"
    echo "CD \\"
    echo "STATE > C:\\$name.SNT"
  done <<EOF_CASES
$cases
EOF_CASES
} | sed -e 's/$/\r/' >"$work/c/RUN.BAT"
DOS_KIT=$kit OUT="$work/out" TIME=180 FLOPPY_B="$work/b" dos_run "$work/c" "$config" CALL RUN.BAT \
  >"$work/qemu.log" 2>&1
label="${EMULATOR:-qemu} $config"
before=$(tr -d '\r' <"$work/out/STATE0.TXT" 2>/dev/null)
echo "     $label before: $before"
while IFS='|' read -r name command status first; do
  check "$name.ST" "^$status" "$name ($command): status $status"
  if [ "$first" = - ]; then
    if [ -f "$work/out/$name.TXT" ] && [ ! -s "$work/out/$name.TXT" ]; then echo "ok   $label $name: nothing written"; else
      echo "FAIL $label $name: wrote '$(cat "$work/out/$name.TXT" 2>/dev/null)'"; failures=$((failures + 1)); fi
  else
    check "$name.TXT" "^$first" "$name: says '$first'"
  fi
  after=$(tr -d '\r' <"$work/out/$name.SNT" 2>/dev/null)
  if [ -n "$before" ] && [ "$after" = "$before" ]; then echo "ok   $label $name: everything given back"; else
    echo "FAIL $label $name: afterwards $after"; failures=$((failures + 1)); fi
done <<EOF_CASES
$cases
EOF_CASES
[ $failures -eq 0 ] || tail -3 "$work/qemu.log"
exit $((failures != 0))
