#!/bin/sh
# SPDX-License-Identifier: MIT
# same_code_test.sh DOS_BUILD X87_BUILD: the program's libraries (driver,
# mesh, geometry, raster, display) hold the same machine code, relocations
# included, in the DOS build and in the x87 build, so that the x87
# cross-check runs the code that BLOB.EXE ships.
set -u
dos=$1 x87=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
disassemble() { objdump -dr --no-show-raw-insn "$1" | grep -v -e 'file format' -e '^In archive'; }
for lib in driver/libblob_driver.a mesh/libblob_mesh.a geometry/libblob_geometry.a raster/libblob_raster.a \
           display/libblob_display.a; do
  if [ ! -f "$dos/$lib" ] || [ ! -f "$x87/$lib" ]; then
    echo "FAIL $lib: not built"
    failures=$((failures + 1))
  elif disassemble "$dos/$lib" >"$work/dos.txt" && disassemble "$x87/$lib" >"$work/x87.txt" &&
       [ -s "$work/dos.txt" ] && cmp -s "$work/dos.txt" "$work/x87.txt"; then
    echo "ok   $lib"
  else
    echo "FAIL $lib: the two builds' code differs"
    diff "$work/dos.txt" "$work/x87.txt" | head -5
    failures=$((failures + 1))
  fi
done
exit $((failures != 0))
