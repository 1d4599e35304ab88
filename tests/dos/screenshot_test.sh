#!/bin/bash
# SPDX-License-Identifier: MIT
# screenshot_test.sh ROOT BLOBREC BLOB_RECORD_DUMP [SAVE_PNG]: BLOBREC.EXE
# turns the stock blob in a DOSBox window on a virtual X display; DOSBox's
# own screenshot (its capture hot key, Ctrl-F5) must show, pixel for pixel,
# one of the frames the recorder kept while it ran. A screenshot can fall
# while a frame is being copied to the screen and show part of two, so a
# few are taken, a moment apart, and one of them must be a whole frame
# (eight: on a busy machine four all fell on copies once).
# SAVE_PNG, if given, receives the screenshot.
set -u
root=$1 blobrec=$2 record_dump=$3 save=${4:-}
for tool in Xvfb xdotool compare dosbox; do
  command -v $tool >/dev/null || { echo "skipped: $tool is missing"; exit 77; }
done
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$blobrec" "$work/c/BLOBREC.EXE"
cp "$root/tests/stock/blob.x" "$work/c/"
# A private X server on a free display number, which it writes to fd 3.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 200); do
  [ -s "$work/display" ] && break
  kill -0 $xvfb 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
frames=120
"$root/scripts/dosbox-run" "$work/c" "fixed 100000" 120 "BLOBREC.EXE $frames > OUT.TXT" --window &
dosbox=$!
window=
for _ in $(seq 60); do
  window=$(xdotool search --class dosbox 2>/dev/null | tail -1)
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "FAIL: no DOSBox window"; exit 1; }
# The screenshot once a few frames are kept, well before the last.
for _ in $(seq 240); do
  [ "$(stat -c %s "$work/c/FRAMES.DMP" 2>/dev/null || echo 0)" -ge $(( 10 * 64768 )) ] && break
  sleep 0.25
done
xdotool windowfocus --sync "$window" 2>/dev/null || true
for _ in $(seq 8); do
  xdotool key --window "$window" ctrl+F5
  sleep 0.2
done
wait $dosbox || { echo "FAIL: DOSBox did not run BLOBREC.EXE to its end"; exit 1; }
shopt -s nullglob
shots=("$work/capture"/*.png)
shopt -u nullglob
[ ${#shots[@]} -gt 0 ] || { echo "FAIL: DOSBox saved no screenshot"; exit 1; }
[ "$(tr -d '\r\n' <"$work/c/STATUS.TXT")" = 0 ] || { echo "FAIL: BLOBREC.EXE ended with $(cat "$work/c/STATUS.TXT")"; exit 1; }
"$record_dump" "$work/c/FRAMES.DMP" --frames $frames --png "$work/frames" || exit 1
for shot in "${shots[@]}"; do
  for (( k = 1; k <= frames; k++ )); do
    frame=$(printf "%s/frames/frame-%04d.png" "$work" $k)
    differing=$(compare -metric AE "$shot" "$frame" null: 2>&1)
    if [ "$differing" = 0 ]; then
      echo "ok: DOSBox's screenshot $(basename "$shot") is frame $k of $frames"
      [ -n "$save" ] && cp "$shot" "$save"
      exit 0
    fi
  done
done
echo "FAIL: none of the screenshots ($(identify "${shots[@]}" 2>&1 | cut -d' ' -f2-4 | tr '\n' ' ')) matches a frame"
exit 1
