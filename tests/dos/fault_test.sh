#!/bin/sh
# SPDX-License-Identifier: MIT
# fault_test.sh ROOT FAULTTST VIDMODE: faults in a program in graphics mode
# (a page fault, a division by zero, a write through a null pointer) each
# return to DOS with exit status 251, the loader's message naming the vector
# and the address, and the screen back in text mode (VIDMODE.COM's status is
# the video mode). Each run starts only if the one before gave its extended
# memory back. (The stack overflow is tried in QEMU: DOSBox itself crashes
# on a page fault raised while it delivers one.)
set -u
root=$1 faulttst=$2 vidmode=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$faulttst" "$work/c/FAULTTST.EXE"
cp "$vidmode" "$work/c/VIDMODE.COM"
# name | FAULTTST's argument | the message
cases='PAGE||Processor fault: vector 0Eh (page fault) at address 004[0-9A-F]\{5\}h, error code 0002h, page address 10000000h\.
DIVIDE|d|Processor fault: vector 00h (division error) at address 004[0-9A-F]\{5\}h, error code 0000h\.
NULL|n|Processor fault: vector 0Eh (page fault) at address 004[0-9A-F]\{5\}h, error code 0002h, page address 00000000h\.'
batch=$(echo "$cases" | while IFS='|' read -r name argument message; do
  printf 'FAULTTST.EXE %s > %s.TXT\nIF ERRORLEVEL 251 IF NOT ERRORLEVEL 252 echo 251> %s.ST\n' "$argument" "$name" "$name"
done)
"$root/scripts/dosbox-run" "$work/c" max 60 "$batch
VIDMODE.COM" || exit 1
failures=0
check() {  # check FILE PATTERN WHAT
  if grep -q "$2" "$work/c/$1" 2>/dev/null; then echo "ok   $3"; else
    echo "FAIL $3: $(cat "$work/c/$1" 2>/dev/null)"; failures=$((failures + 1)); fi
}
while IFS='|' read -r name argument message; do
  check "$name.TXT" "$message" "$name: reported"
  check "$name.ST" 251 "$name: exit status 251"
done <<EOF
$cases
EOF
check STATUS.TXT '^3' "text mode 03h afterwards"
exit $((failures != 0))
