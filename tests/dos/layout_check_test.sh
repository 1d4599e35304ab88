#!/bin/bash
# SPDX-License-Identifier: MIT
# layout_check_test.sh ROOT NASM CXX: the build fails when the loader and the
# program disagree on a layout they share. Each case changes one struc of a
# copy of dos/loader/layout.inc; the loader (nasm, against its own data) and
# dos/layout_check.cpp (CXX -m32, against the program's structs, through the
# header generated from the copy) must then fail as the table says, and both
# build from the unchanged copy.
set -u
root=$1 nasm=$2 cxx=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/image.bin"
# what | sed expression on layout.inc | the loader fails | the C++ side fails
cases='unchanged||no|no
a register field narrower|s/^\.ebx        resd 1/.ebx        resw 1/|yes|yes
a services field gone|/^\.first_page /d|yes|yes
an image header field wider|s/^\.entry          resd 1/.entry          resd 2/|no|yes
an entry mode renumbered|s/^MODE_VCPI       equ 2/MODE_VCPI       equ 5/|no|yes'
failures=0
while IFS='|' read -r what change loader_fails cxx_fails; do
  rm -rf "$work/loader" "$work/generated" && cp -r "$root/dos/loader" "$work/loader"
  [ -z "$change" ] || sed -i -e "$change" "$work/loader/layout.inc"
  if [ -n "$change" ] && cmp -s "$work/loader/layout.inc" "$root/dos/loader/layout.inc"; then
    echo "FAIL $what: the change '$change' matched nothing"; failures=$((failures + 1)); continue
  fi
  loader=no
  "$nasm" -f bin -I "$work/loader/" -DIMAGE="\"$work/image.bin\"" -o "$work/out.exe" "$work/loader/loader.asm" \
    >"$work/nasm.log" 2>&1 || loader=yes
  cxx_result=no
  cmake -DLAYOUT="$work/loader/layout.inc" -DOUTPUT="$work/generated/dos/loader_layout.h" \
    -DNAMESPACE=dos::loader_layout -P "$root/cmake/generate_asm_layout.cmake" >"$work/cmake.log" 2>&1 &&
    "$cxx" -m32 -std=c++20 -fsyntax-only -I "$work/generated" -I "$root" "$root/dos/layout_check.cpp" \
      >"$work/cxx.log" 2>&1 || cxx_result=yes
  if [ $loader = "$loader_fails" ] && [ $cxx_result = "$cxx_fails" ]; then
    echo "ok   $what: the loader fails: $loader, the C++ side fails: $cxx_result"
  else
    echo "FAIL $what: the loader fails: $loader (not $loader_fails), the C++ side: $cxx_result (not $cxx_fails)"
    tail -n 3 "$work/nasm.log" "$work/cxx.log" "$work/cmake.log"
    failures=$((failures + 1))
  fi
done <<<"$cases"
exit $((failures != 0))
