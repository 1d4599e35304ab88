#!/bin/bash
# SPDX-License-Identifier: MIT
# qemu_test.sh ROOT CONFIG DOS_KIT BLOB FAULTTST VIDMODE KEYWAIT XMSFREE EMFLAG
#   NMICOUNT: one FreeDOS boot in QEMU (tests/dos/dos_qemu.sh, CONFIG raw or
#   xms) runs from one batch file:
#   BLOB.EXE on the stock blob, ended by each key of the table below: status
#   0, nothing written, the control keys taken (none left for the shell,
#   where DOS would act on them), an ordinary key left queued; an NMI on the
#   way reaches the real-mode NMI handler (NMICOUNT.COM's, which counts)
#   exactly once, and the demo runs on;
#   FAULTTST.EXE's faults, each reported with status 251, and its call
#   asking DOS to end it, ended by the loader with the status it asked for;
#   BLOB.EXE with CR0.EM set (as on a 386 without a coprocessor): refused
#   with a line saying what it needs, status 250;
#   the XMS driver's free memory the same before and after all of it, the
#   screen in text mode at the end.
# A key that does not end the demo leaves it running: the boot runs out of
# time and every later case fails. (FreeCOM opens a line's redirection
# before it tests the IF: a file is made, empty, either way.)
# NMI_BURST=N adds a case of N NMIs a few milliseconds apart, each counted
# (QEMU holds back one that comes while another is handled: 1 to N). It is
# not in the suite: QEMU lets an NMI in right after a MOV SS, which no
# processor does, and the firmware's interrupt entry moves SS and ESP in two
# instructions; an NMI between them pushes its frame through the firmware's
# SS at the interrupted stack's ESP, where there may be no memory to hold
# it, and its IRET jumps to what it reads back. Now and then a burst hits
# that, whatever program runs.
set -u
root=$1 config=$2 kit=$3 blob=$4 faulttst=$5 vidmode=$6 keywait=$7 xmsfree=$8 emflag=$9 nmicount=${10}
. "$(dirname "$0")/qemu_prelude.sh"
skip_without_qemu "$kit" identify
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$blob" "$work/c/BLOB.EXE"
cp "$faulttst" "$work/c/FAULTTST.EXE"
cp "$vidmode" "$work/c/VIDMODE.COM"
cp "$keywait" "$work/c/KEYWAIT.COM"
cp "$xmsfree" "$work/c/XMSFREE.COM"
cp "$emflag" "$work/c/EMFLAG.COM"
cp "$nmicount" "$work/c/NMICOUNT.COM"
cp "$root/tests/stock/blob.x" "$work/c/"

# keys (QEMU's names; nmi: a non-maskable interrupt) | a keystroke left for
# the shell afterwards | the NMIs the real-mode handler counts, lowest-highest
keys='ctrl-c|none|
ctrl-pause|none|
ctrl-s|none|
ctrl-p|none|
a|left|
nmi a|left|1-1'
[ -n "${NMI_BURST:-}" ] && keys+=$'\n'"nmi*$NMI_BURST a|left|1-$NMI_BURST"
# name | FAULTTST's argument | its exit status | the message
faults='PAGE||251|Processor fault: vector 0Eh (page fault) at address 004[0-9A-F]\{5\}h, error code 0002h, page address 10000000h\.
DIVIDE|d|251|Processor fault: vector 00h (division error) at address 004[0-9A-F]\{5\}h, error code 0000h\.
NULL|n|251|Processor fault: vector 0Eh (page fault) at address 004[0-9A-F]\{5\}h, error code 0002h, page address 00000000h\.
STACK|s|251|Processor fault: vector 08h (double fault) at address 004[0-9A-F]\{5\}h, error code 0000h, stack pointer 004[0-9A-F]\{5\}h, page address 004[0-9A-F]\{5\}h\.
DOSEND|q|7|The program asked DOS to end it; the loader ended it instead\.'

{
  echo "XMSFREE.COM > XMS1.TXT"
  n=0
  while IFS='|' read -r key left nmis; do
    n=$((n + 1))
    [ -z "$nmis" ] || echo "NMICOUNT.COM i"
    echo "BLOB.EXE > KEY$n.TXT"
    echo "IF NOT ERRORLEVEL 1 ECHO ended> KEY$n.ST"
    [ -z "$nmis" ] || echo "NMICOUNT.COM > KEY$n.NMI"
    echo "KEYWAIT.COM"
    echo "IF ERRORLEVEL 1 ECHO left> KEY$n.Q"
  done <<<"$keys"
  while IFS='|' read -r name argument status message; do
    echo "FAULTTST.EXE $argument > $name.TXT"
    echo "IF ERRORLEVEL $status IF NOT ERRORLEVEL $((status + 1)) ECHO status $status> $name.ST"
  done <<<"$faults"
  echo "EMFLAG.COM 1"
  echo "BLOB.EXE > NOFPU.TXT"
  echo "IF ERRORLEVEL 250 IF NOT ERRORLEVEL 251 ECHO 250> NOFPU.ST"
  echo "EMFLAG.COM 0"
  echo "XMSFREE.COM > XMS2.TXT"
  echo "VIDMODE.COM"
} | sed -e 's/$/\r/' >"$work/c/RUN.BAT"

key_names=$(cut -d'|' -f1 <<<"$keys" | tr '\n' ' ')
DOS_KIT=$kit KEYS=$key_names OUT="$work/out" MEM=16 TIME=480 \
  "$root/tests/dos/dos_qemu.sh" "$work/c" "$config" CALL RUN.BAT >"$work/qemu.log" 2>&1
last_status=$?
n=0
while IFS='|' read -r key left nmis; do
  n=$((n + 1))
  check "KEY$n.ST" '^ended' "$key ends the demo, status 0"
  if [ -n "$nmis" ]; then
    count=$(tr -dc 0-9 <"$work/out/KEY$n.NMI" 2>/dev/null)
    if [ -n "$count" ] && [ "$count" -ge "${nmis%-*}" ] && [ "$count" -le "${nmis#*-}" ]; then
      echo "ok   $key: NMIs at the real-mode handler: $count"; else
      echo "FAIL $key: NMIs at the real-mode handler: '$count', not $nmis"; failures=$((failures + 1)); fi
  fi
  found=none
  grep -q left "$work/out/KEY$n.Q" 2>/dev/null && found=left
  if [ $found = "$left" ]; then echo "ok   $key: keystrokes left for the shell: $left"; else
    echo "FAIL $key: keystrokes left for the shell: $found, not $left"; failures=$((failures + 1)); fi
  if [ -s "$work/out/KEY$n.TXT" ]; then
    echo "FAIL $key: the demo wrote '$(cat "$work/out/KEY$n.TXT")'"; failures=$((failures + 1))
  fi
done <<<"$keys"
while IFS='|' read -r name argument status message; do
  check "$name.TXT" "$message" "$name: reported"
  check "$name.ST" "status $status" "$name: exit status $status"
done <<<"$faults"
check NOFPU.TXT '^This program needs a math coprocessor (a 386 with a 387, or a 486DX or later)\.' \
  "CR0.EM set: refused"
check NOFPU.ST 250 "CR0.EM set: exit status 250"
if [ "$last_status" -eq 3 ]; then echo "ok   text mode 03h at the end"; else
  echo "FAIL the last status is $last_status, not text mode 03h: $(tail -3 "$work/qemu.log")"; failures=$((failures + 1)); fi
if [ "$(identify -format '%wx%h' "$work/out/SCREEN.png" 2>/dev/null)" = 720x400 ]; then
  echo "ok   the last screen is text"; else echo "FAIL the last screen is not text"; failures=$((failures + 1)); fi
before=$(tr -d '\r' <"$work/out/XMS1.TXT" 2>/dev/null) after=$(tr -d '\r' <"$work/out/XMS2.TXT" 2>/dev/null)
if [ -n "$before" ] && [ "$before" = "$after" ]; then echo "ok   XMS free before and after: $before"; else
  echo "FAIL XMS free before: '$before', after: '$after'"; failures=$((failures + 1)); fi
if [ $failures -ne 0 ]; then
  mkdir -p "$root/build/qemu-failure-$config" && cp -r "$work/out" "$work/c/RUN.BAT" "$root/build/qemu-failure-$config/"
  echo "(the files DOS wrote and the last screen kept in build/qemu-failure-$config)"
fi
exit $((failures != 0))
