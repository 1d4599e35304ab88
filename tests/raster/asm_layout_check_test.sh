#!/bin/bash
# SPDX-License-Identifier: MIT
# asm_layout_check_test.sh ROOT CXX: the build fails when a hand-written
# routine's layout file and the C++ disagree. Each case changes one line of
# a copy of one of the .inc files; the headers generated from the copies
# (cmake/generate_asm_layout.cmake) must then fail the C++ checks that
# include them, and the unchanged copies must pass them.
set -u
root=$1 cxx=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The layout files: the .inc, its namespace, the check that reads it.
layouts='mesh/x86/mesh_layout.inc|mesh::x86_layout|geometry/x86/geometry_layout_check.cpp
geometry/x86/geometry_layout.inc|geometry::x86_layout|geometry/x86/geometry_layout_check.cpp
raster/x86/raster_layout.inc|raster::x86_layout|raster/x86/raster_layout_check.cpp
display/x86/display_layout.inc|display::x86_layout|display/x86/display_layout_check.cpp'
# what | the .inc changed | sed expression on it ("" for none)
cases='unchanged||
a corner field gone|raster/x86/raster_layout.inc|/^\.u              resd 1/d
a corner flag renumbered|raster/x86/raster_layout.inc|s/^CORNER_SMALL    equ 4$/CORNER_SMALL    equ 8/
the reciprocal shift changed|raster/x86/raster_layout.inc|s/^RECIPROCAL_SHIFT equ 30/RECIPROCAL_SHIFT equ 31/
a vertex field wider|mesh/x86/mesh_layout.inc|s/^\.sx             resd 1/.sx             resd 2/
a face field gone|mesh/x86/mesh_layout.inc|/^\.depth          resd 1/d
two constants swapped|geometry/x86/geometry_layout.inc|s/^\.centre_x /.centre_q /; s/^\.centre_y /.centre_x /; s/^\.centre_q /.centre_y /
the frame size changed|display/x86/display_layout.inc|s/^FRAME_BYTES     equ 64000/FRAME_BYTES     equ 64004/'
failures=0
while IFS='|' read -r what changed change; do
  rm -rf "$work/src" "$work/generated"
  while IFS='|' read -r inc namespace check; do
    mkdir -p "$work/src/$(dirname "$inc")"
    cp "$root/$inc" "$work/src/$inc"
    if [ "$inc" = "$changed" ]; then
      sed -i -e "$change" "$work/src/$inc"
      if cmp -s "$work/src/$inc" "$root/$inc"; then echo "FAIL $what: the change matched nothing"; failures=$((failures + 1)); fi
    fi
    cmake -DLAYOUT="$work/src/$inc" -DOUTPUT="$work/generated/${inc%.inc}.h" -DNAMESPACE="$namespace" \
      -P "$root/cmake/generate_asm_layout.cmake" >"$work/cmake.log" 2>&1 || { echo "FAIL $what: $inc not read"; cat "$work/cmake.log"; failures=$((failures + 1)); }
  done <<<"$layouts"
  failed=no
  while IFS='|' read -r inc namespace check; do
    "$cxx" -std=c++20 -fsyntax-only -I "$work/generated" -I "$root" "$root/$check" >"$work/cxx.log" 2>&1 || failed=yes
  done <<<"$layouts"
  expected=yes
  [ -n "$changed" ] || expected=no
  if [ $failed = $expected ]; then
    echo "ok   $what: the checks fail: $failed"
  else
    echo "FAIL $what: the checks fail: $failed, not $expected"
    tail -n 3 "$work/cxx.log"
    failures=$((failures + 1))
  fi
done <<<"$cases"
exit $((failures != 0))
