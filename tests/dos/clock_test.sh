#!/bin/bash
# SPDX-License-Identifier: MIT
# clock_test.sh ROOT BLOBTIME DOSTIME: the demo runs for a minute or so in
# DOSBox (BLOBTIME.EXE, fixed 20000 cycles, so it takes real time), and
# DOS's time of day afterwards must still be this computer's: the timer
# interrupts that arrive while the program runs in protected mode reach the
# BIOS, none is lost.
set -u
root=$1 blobtime=$2 dostime=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$blobtime" "$work/c/BLOBTIME.EXE"
cp "$dostime" "$work/c/DOSTIME.COM"
cp "$root/tests/stock/blob.x" "$work/c/"
"$root/scripts/dosbox-run" "$work/c" "fixed 20000" 180 "DOSTIME.COM > TIMES.TXT
BLOBTIME.EXE 300 >> TIMES.TXT
DOSTIME.COM >> TIMES.TXT" || exit 1
host_end=$(date +%s.%N)
seconds_of_day() { IFS=:. read -r h m s hs <<<"$1"; echo "$((10#$h * 3600 + 10#$m * 60 + 10#$s)).$hs"; }
mapfile -t lines < <(tr -d '\r' <"$work/c/TIMES.TXT")
[ ${#lines[@]} -eq 3 ] || { echo "FAIL: $(cat "$work/c/TIMES.TXT")"; exit 1; }
dos_start=$(seconds_of_day "${lines[0]}") dos_end=$(seconds_of_day "${lines[2]}")
host_day=$(date -d "@$host_end" +%T.%N | cut -c1-11)
host_end_of_day=$(seconds_of_day "$host_day")
read -r run lag < <(awk -v a="$dos_start" -v b="$dos_end" -v h="$host_end_of_day" \
  'BEGIN { r = b - a; if (r < 0) r += 86400; l = h - b; if (l < -43200) l += 86400; printf "%.2f %.2f\n", r, l }')
echo "${lines[1]}; DOS's clock: $run s of run, $lag s behind this computer's at the end"
awk -v r="$run" -v l="$lag" 'BEGIN { exit !(r >= 30 && l > -1 && l < 2) }' || { echo "FAIL: the DOS clock is off"; exit 1; }
