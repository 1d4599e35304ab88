#!/bin/bash
# SPDX-License-Identifier: MIT
# qemu_fault_test.sh KIT CONFIG BLOB MESH FAULTTST VIDMODE XMSFREE KEYWAIT: under
# a VCPI server or a DPMI host (CONFIG vcpi, dpmi or vcpi-dpmi), from one batch
# file: BLOB.EXE on MESH ended by Ctrl-C, Ctrl-Break, Ctrl-S, Ctrl-P and an
# ordinary key, each with status 0, nothing written, and only the ordinary key
# left for the shell; an NMI during the demo, which runs on; FAULTTST.EXE's faults, each reported with its vector and
# address, status 251; the screen back in text mode, and the XMS driver's free
# memory the same before and after. Under VCPI the loader's own handlers see
# the page address, a null write and a stack overflow (a double fault); under
# DPMI the host passes the exceptions on (its page fault from ring 3 has error
# code 6, and no page address).
set -u
kit=$1 config=$2 blob=$3 mesh=$4 faulttst=$5 vidmode=$6 xmsfree=$7 keywait=$8
. "$(dirname "$0")/qemu_prelude.sh"
skip_without_qemu "$kit"
address='at address 004[0-9A-F]\{5\}h'
# name | FAULTTST's argument | the message
case $config in
  vcpi) faults="PAGE||Processor fault: vector 0Eh (page fault) $address, error code 0002h, page address 10000000h\.
DIVIDE|d|Processor fault: vector 00h (division error) $address, error code 0000h\.
NULL|n|Processor fault: vector 0Eh (page fault) $address, error code 0002h, page address 00000000h\.
STACK|s|Processor fault: vector 08h (double fault) $address, error code 0000h, stack pointer 004[0-9A-F]\{5\}h, page address 004[0-9A-F]\{5\}h\." ;;
  dpmi|vcpi-dpmi) faults="PAGE||Processor fault: vector 0Eh (page fault) $address, error code 0006h\.
DIVIDE|d|Processor fault: vector 00h (division error) $address, error code 0000h\.
NULL|n|Processor fault: vector 0Eh (page fault) $address, error code 0006h\.
STACK|s|Processor fault: vector 0Eh (page fault) $address, error code 0006h\." ;;
  *) echo "qemu_fault_test.sh: CONFIG is vcpi, dpmi or vcpi-dpmi" >&2; exit 2 ;;
esac
# keys (QEMU's names; nmi: a non-maskable interrupt, which the demo must
# survive) | a keystroke left for the shell afterwards
keys='ctrl-c|none
ctrl-pause|none
ctrl-s|none
ctrl-p|none
a|left
nmi a|left'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$blob" "$work/c/BLOB.EXE"
cp "$mesh" "$work/c/blob.x"
cp "$keywait" "$work/c/KEYWAIT.COM"
cp "$faulttst" "$work/c/FAULTTST.EXE"
cp "$vidmode" "$work/c/VIDMODE.COM"
cp "$xmsfree" "$work/c/XMSFREE.COM"
{
  echo "XMSFREE.COM > XMS1.TXT"
  n=0
  while IFS='|' read -r key left; do
    n=$((n + 1))
    echo "BLOB.EXE > KEY$n.TXT"
    echo "IF NOT ERRORLEVEL 1 ECHO ended> KEY$n.ST"
    echo "KEYWAIT.COM"
    echo "IF ERRORLEVEL 1 ECHO left> KEY$n.Q"
  done <<<"$keys"
  while IFS='|' read -r name argument message; do
    echo "FAULTTST.EXE $argument > $name.TXT"
    echo "IF ERRORLEVEL 251 IF NOT ERRORLEVEL 252 ECHO 251> $name.ST"
  done <<<"$faults"
  echo "XMSFREE.COM > XMS2.TXT"
  echo "VIDMODE.COM"
} | sed -e 's/$/\r/' >"$work/c/RUN.BAT"
key_names=$(cut -d'|' -f1 <<<"$keys" | tr '\n' ' ')
DOS_KIT=$kit KEYS=$key_names OUT="$work/out" TIME=480 "$(dirname "$0")/dos_qemu.sh" "$work/c" "$config" CALL RUN.BAT \
  >"$work/qemu.log" 2>&1
status=$?
# shellcheck disable=SC2034 # label: read by check() in qemu_prelude.sh
label=$config
n=0
while IFS='|' read -r key left; do
  n=$((n + 1))
  check "KEY$n.ST" '^ended' "$key ends the demo, status 0"
  if [ -s "$work/out/KEY$n.TXT" ]; then
    echo "FAIL $config $key: the demo wrote '$(cat "$work/out/KEY$n.TXT")'"; failures=$((failures + 1)); fi
  found=none
  grep -q left "$work/out/KEY$n.Q" 2>/dev/null && found=left
  if [ $found = "$left" ]; then echo "ok   $config $key: keystrokes left for the shell: $left"; else
    echo "FAIL $config $key: keystrokes left for the shell: $found, not $left"; failures=$((failures + 1)); fi
done <<<"$keys"
while IFS='|' read -r name argument message; do
  check "$name.TXT" "$message" "$name: reported"
  check "$name.ST" 251 "$name: exit status 251"
done <<<"$faults"
if [ "$status" -eq 3 ]; then echo "ok   $config text mode 03h at the end"; else
  echo "FAIL $config the last status is $status, not text mode 03h: $(tail -2 "$work/qemu.log")"
  failures=$((failures + 1)); fi
before=$(tr -d '\r' <"$work/out/XMS1.TXT" 2>/dev/null) after=$(tr -d '\r' <"$work/out/XMS2.TXT" 2>/dev/null)
if [ -n "$before" ] && [ "$before" = "$after" ]; then echo "ok   $config XMS free before and after: $before"; else
  echo "FAIL $config XMS free before: '$before', after: '$after'"; failures=$((failures + 1)); fi
exit $((failures != 0))
