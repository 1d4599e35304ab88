#!/bin/sh
# fault_test.sh ROOT FAULTTST VIDMODE: a page fault and a division by zero in
# a program in graphics mode each return to DOS with exit status 251, the
# loader's message naming the vector and the address, and the screen back in
# text mode (VIDMODE.COM's status is the video mode). The second run starts
# only if the first gave its extended memory back.
set -u
root=$1 faulttst=$2 vidmode=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$faulttst" "$work/c/FAULTTST.EXE"
cp "$vidmode" "$work/c/VIDMODE.COM"
"$root/scripts/dosbox-run" "$work/c" max 60 "FAULTTST.EXE > PAGE.TXT
IF ERRORLEVEL 251 IF NOT ERRORLEVEL 252 echo 251> PAGE.ST
FAULTTST.EXE d > DIVIDE.TXT
IF ERRORLEVEL 251 IF NOT ERRORLEVEL 252 echo 251> DIVIDE.ST
VIDMODE.COM" || exit 1
failures=0
check() {  # check FILE PATTERN WHAT
  if grep -q "$2" "$work/c/$1" 2>/dev/null; then echo "ok   $3"; else
    echo "FAIL $3: $(cat "$work/c/$1" 2>/dev/null)"; failures=$((failures + 1)); fi
}
check PAGE.TXT 'Processor fault: vector 0Eh (page fault) at address 004[0-9A-F]\{5\}h, error code 0002h, page address 10000000h\.' "page fault reported"
check PAGE.ST 251 "page fault: exit status 251"
check DIVIDE.TXT 'Processor fault: vector 00h (division error) at address 004[0-9A-F]\{5\}h' "division error reported"
check DIVIDE.ST 251 "division error: exit status 251"
check STATUS.TXT '^3' "text mode 03h afterwards"
exit $((failures != 0))
