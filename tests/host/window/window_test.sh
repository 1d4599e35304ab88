#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# blob in a window on a private X server (Xvfb), driven as a person would:
# the picture fills a 4:3 tube, letterboxed, whatever the window's shape; the
# mesh is in the gradient's colours; a key or closing the window ends it with
# status 0, Alt+Enter does not; SIGINT and SIGTERM end it (SDL keeps no
# handlers of its own); without a display it says so on one line, naming it,
# and falls back; a display that goes away is reported on one line.
#   window_test.sh BLOB STOCK_MESH SCREEN_FILLING_MESH CLOSE_WINDOW_TOOL
# Exit status 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
set -m  # background jobs in their own groups, signals not ignored
blob=$(realpath "$1")
stock_mesh=$(realpath "$2")
filling_mesh=$(realpath "$3")
close_window=$4

for tool in Xvfb xdotool import convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed: skipped"; exit 77; }
done

# In a sanitizer build: libdbus and Mesa's GL, which SDL starts, keep some
# allocations to the end of the process; those are suppressed, every other
# leak fails the test. Whole stacks (not the fast unwinding), so that an
# allocation in the unloaded GL driver is still found under libGLX_mesa.
suppressions=$(dirname "$(realpath "${BASH_SOURCE[0]}")")/window_leaks.supp
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

work=$(mktemp -d)
xvfb_pid=""
blob_pid=""
cleanup() {
  if [[ -n $blob_pid ]]; then kill -KILL "$blob_pid" 2>/dev/null || true; fi
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../script_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../script_helpers.sh"

# A private X server on a free display number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || { echo "Xvfb did not start:"; cat "$work/xvfb.log"; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

mkdir "$work/stock" "$work/filling"
cp "$stock_mesh" "$work/stock/blob.x"
cp "$filling_mesh" "$work/filling/blob.x"

# start_blob DIR: runs blob in DIR in the background.
start_blob() {
  (cd "$1" && exec "$blob") >"$work/out" 2>"$work/err" </dev/null &
  blob_pid=$!
}
running() { kill -0 "$blob_pid" 2>/dev/null; }
ended() { ! running; }
# open_window DIR: starts blob in DIR and waits for its window. A window
# that does not appear is reported with what blob said; on a loaded machine
# the X server has been seen to take that long once in many runs, so it is
# started once more, saying so.
open_window() {
  local try
  for try in 1 2; do
    start_blob "$1"
    wait_for 20 find_window && return 0
    echo "no window ($(running && echo "still running" || echo "ended")); it said: $(cat "$work/err")"
    kill -KILL "$blob_pid" 2>/dev/null || true
    wait "$blob_pid" 2>/dev/null || true
    ((try == 1)) && echo "starting it once more"
  done
  return 1
}
# finish: waits for blob to end and sets `status` to its exit status, then
# for the X server to drop its window, so that the next case cannot find it.
status=""
no_window() { ! xdotool search --onlyvisible --name '^blob$' >/dev/null 2>&1; }
finish() {
  status=0
  wait_for 20 ended || { echo "still running"; return 1; }
  wait "$blob_pid" || status=$?
  blob_pid=""
  wait_for 20 no_window || { echo "its window stayed after it ended"; return 1; }
}

window=""
find_window() { window=$(xdotool search --onlyvisible --name '^blob$' 2>/dev/null | head -n 1) && [[ -n $window ]]; }

# lit_area: "width height x y" of the non-black part of the window, from a
# screenshot of the whole screen as a person sees it.
lit_area() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root "$work/shot.png"
  convert "$work/shot.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -trim -format '%w %h %X %Y' info: 2>/dev/null
}
window_geometry() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  echo "$WIDTH $HEIGHT $X $Y"
}
window_geometry_is() { [[ $(window_geometry) == "$*" ]]; }

# lit_is W H X Y: the lit area is that, give or take a pixel.
lit_is() {
  local got
  read -r -a got <<<"$(lit_area | tr -d '+')"
  local expected=("$@") i
  for i in 0 1 2 3; do
    local d=$((got[i] - expected[i]))
    ((d >= -1 && d <= 1)) || return 1
  done
}
lit_at_all() {
  local got
  read -r -a got <<<"$(lit_area | tr -d '+')"
  ((got[0] > 8 && got[1] > 8))
}

# check_case DESCRIPTION COMMAND...
check_case() {
  local description=$1
  shift
  if "$@"; then echo "ok: $description"; else fail "$description"; fi
  if [[ -n $blob_pid ]]; then
    kill -KILL "$blob_pid" 2>/dev/null || true
    wait "$blob_pid" 2>/dev/null || true
    blob_pid=""
  fi
}

# 1. The lit tube is the largest centred 4:3 rectangle in the window, in
#    every shape of window; a key ends blob with status 0.
tube_case() {
  open_window "$work/filling" || return 1
  # shellcheck disable=SC2034 # all that --shell sets is kept local; SCREEN and WINDOW go unused here
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ((WIDTH * 3 == HEIGHT * 4)) || { echo "first window ${WIDTH}x${HEIGHT} is not 4:3"; return 1; }
  wait_for 20 lit_is "$WIDTH" "$HEIGHT" 0 0 || { echo "lit: $(lit_area)"; return 1; }
  xdotool windowsize "$window" 1000 500
  wait_for 20 lit_is 667 500 166 0 || { echo "wide window, lit: $(lit_area)"; return 1; }
  xdotool windowsize "$window" 600 800
  wait_for 20 lit_is 600 450 0 175 || { echo "tall window, lit: $(lit_area)"; return 1; }
  # Full screen and back with no window manager (Xvfb has none): the window
  # itself covers the 1280 x 1024 screen, then returns to its place and size.
  xdotool windowfocus --sync "$window" key alt+Return
  wait_for 20 window_geometry_is 1280 1024 0 0 || { echo "full screen: $(window_geometry)"; return 1; }
  wait_for 20 lit_is 1280 960 0 32 || { echo "full screen, lit: $(lit_area)"; return 1; }
  xdotool windowfocus --sync "$window" key alt+Return
  wait_for 20 window_geometry_is 600 800 "$X" "$Y" || { echo "back from full screen: $(window_geometry)"; return 1; }
  wait_for 20 lit_is 600 450 0 175 || { echo "back from full screen, lit: $(lit_area)"; return 1; }
  xdotool windowfocus --sync "$window" key x
  { finish && [[ $status == 0 ]]; } || { echo "status $status"; return 1; }
}
check_case "a 4:3 tube, letterboxed, in every window shape; a key ends it" tube_case

# The screenshot's colours: blue and white, and nothing that the gradient
# (blue, then magenta, then white; green never above red or blue) cannot
# blend to.
gradient_colours() {
  convert "$work/shot.png" -format %c histogram:info:- | tr '(),:' '    ' | awk '
    { n = $1; r = $2; g = $3; b = $4
      if (g > r + 8 || g > b + 8) bad += n
      if (b >= 200 && r <= 60 && g <= 60) blue += n
      if (r >= 200 && b >= 200 && g <= 60) magenta += n
      if (r >= 230 && g >= 230 && b >= 230) white += n }
    END { printf "off-gradient %d, blue %d, magenta %d, white %d\n", bad, blue, magenta, white
          exit !(bad == 0 && blue > 1000 && magenta > 100 && white > 0) }'
}

# 2. The stock mesh in the gradient's colours; Alt+Enter does not end it;
#    closing the window does, with status 0.
stock_case() {
  open_window "$work/stock" || return 1
  wait_for 20 lit_at_all || { echo "all black"; return 1; }
  gradient_colours || return 1
  xdotool windowfocus --sync "$window" key alt+Return
  sleep 1  # time enough for a keystroke to end it, were Alt+Enter one
  running || { echo "Alt+Enter ended it"; return 1; }
  lit_at_all || { echo "black after Alt+Enter"; return 1; }
  xdotool key shift ctrl alt super
  sleep 1
  running || { echo "a modifier alone ended it"; return 1; }
  if [[ -x $close_window ]]; then
    "$close_window" "$window"
  else
    echo "(no close_window tool: ending with a key instead)"
    xdotool windowfocus --sync "$window" key Escape
  fi
  { finish && [[ $status == 0 ]]; } || { echo "status $status"; return 1; }
}
check_case "the gradient's colours; Alt+Enter and modifiers kept; closing ends it" stock_case

# 2b. A mesh that cannot be read: the reader's message in the window's title
#     at once (and on standard output), the black picture until a key, then
#     status 1.
message_case() {
  mkdir -p "$work/missing"
  (cd "$work/missing" && exec "$blob") >"$work/out" 2>"$work/err" </dev/null &
  blob_pid=$!
  # shellcheck disable=SC2016 # expanded by eval, at each try
  wait_for 20 eval 'window=$(xdotool search --onlyvisible --name "^blob: Unable to open blob.x$" 2>/dev/null | head -n 1); [[ -n $window ]]' ||
    { echo "no window titled with the message: $(xdotool search --name blob getwindowname %@ 2>/dev/null)"; return 1; }
  running || { echo "ended without a key"; return 1; }
  xdotool windowfocus --sync "$window" key x
  finish || return 1
  [[ $status == 1 ]] || { echo "status $status"; return 1; }
  [[ $(cat "$work/out") == "Unable to open blob.x" ]] || { echo "standard output: $(cat "$work/out")"; return 1; }
}
check_case "a mesh that cannot be read: the message in the title, status 1" message_case

# 3. SIGINT and SIGTERM end it by the signal, not as a keystroke.
signal_case() {
  local signal=$1
  open_window "$work/stock" || return 1
  wait_for 20 lit_at_all || return 1
  kill "-$signal" "$blob_pid"
  finish || return 1
  [[ $status == $((128 + $(kill -l "$signal"))) ]] || { echo "status $status"; return 1; }
}
check_case "SIGINT ends it by the signal" signal_case INT
check_case "SIGTERM ends it by the signal" signal_case TERM

# 3b. Hidden (unmapped), nothing is drawn: not a byte goes to the X server
#     while it stays hidden; shown again, the picture is back and a key ends it.
written() { awk '/^wchar:/ {print $2}' "/proc/$blob_pid/io"; }
hidden_case() {
  open_window "$work/stock" || return 1
  wait_for 20 lit_at_all || { echo "all black"; return 1; }
  xdotool windowunmap --sync "$window"
  sleep 0.5
  local before after
  before=$(written)
  sleep 2
  after=$(written)
  # An idle window may reset the screen saver now and then: a few bytes.
  ((after - before < 256)) || { echo "$((after - before)) bytes written while hidden"; return 1; }
  xdotool windowmap --sync "$window"
  wait_for 20 lit_at_all || { echo "black after being shown again"; return 1; }
  xdotool windowfocus --sync "$window" key x
  { finish && [[ $status == 0 ]]; } || { echo "status $status"; return 1; }
}
check_case "nothing drawn while hidden, the picture back when shown" hidden_case

# 4. No display to be had: one line on standard error, and the fallback
#    (headless here, with no controlling terminal; a byte on standard input
#    is its keystroke).
fallback_case() {
  status=0
  (cd "$work/stock" && printf x | DISPLAY=:65000 setsid -w "$blob") >"$work/out" 2>"$work/err" || status=$?
  [[ $status == 0 ]] || { echo "status $status"; return 1; }
  [[ $(wc -l <"$work/err") == 1 ]] || { echo "standard error:"; cat "$work/err"; return 1; }
  grep -q '^blob: cannot open a window (.*); running without a picture$' "$work/err" || { cat "$work/err"; return 1; }
  grep -q '(the display :65000 could not be opened)' "$work/err" || { echo "does not name the display:"; cat "$work/err"; return 1; }
}
if command -v setsid >/dev/null 2>&1; then
  check_case "no display: a one-line notice and the fallback" fallback_case
fi

# 5. The X server goes away under it: one line naming the display, status 1.
lost_display_case() {
  Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display2" 2>"$work/xvfb2.log" &
  local second=$! name
  wait_for 20 test -s "$work/display2" || { echo "second Xvfb did not start"; return 1; }
  name=":$(head -n 1 "$work/display2")"
  (cd "$work/stock" && DISPLAY=$name exec "$blob") >"$work/out" 2>"$work/err" </dev/null &
  blob_pid=$!
  wait_for 20 env DISPLAY="$name" xdotool search --onlyvisible --name '^blob$' >/dev/null || { kill "$second"; echo "no window"; return 1; }
  kill "$second"
  wait "$second" 2>/dev/null || true
  finish || return 1
  [[ $status == 1 ]] || { echo "status $status"; return 1; }
  [[ $(cat "$work/err") == "blob: the display $name went away" ]] || { echo "standard error:"; cat "$work/err"; return 1; }
}
check_case "a lost display: one line and status 1" lost_display_case

((failures == 0)) || { echo "$failures case(s) failed"; exit 1; }
echo "all window cases passed"
