#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# blob on a terminal, driven through tmux as a person would: the picture in
# truecolour half blocks, one key ends it and is then read by the shell, the
# picture stays off standard output, and the terminal comes back whole after
# Ctrl+C, SIGTERM, SIGHUP and the other terminating signals, a closed pipe,
# Ctrl+Z with fg, and Ctrl+Z with bg and then fg.
#   terminal_test.sh BLOB MESH [with-window]
# With "with-window" (a build with the window front end) it also checks that a
# display that cannot be opened gives a one-line notice and the terminal.
# Exit status 77 (skipped) when tmux is missing.
# shellcheck disable=SC2016 # the panes' commands are single-quoted for the shell in the pane, which expands them
set -euo pipefail
blob=$(realpath "$1")
mesh=$(realpath "$2")
with_window=${3:-}
command -v tmux >/dev/null 2>&1 || { echo "tmux not installed: skipped"; exit 77; }

work=$(mktemp -d)
socket=$work/tmux.sock
tm() { tmux -S "$socket" "$@"; }
cleanup() { tm kill-server >/dev/null 2>&1 || true; rm -rf "$work"; }
trap cleanup EXIT

mkdir "$work/stock" "$work/missing"
cp "$mesh" "$work/stock/blob.x"

# shellcheck source=../script_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/../script_helpers.sh"

pane_text() { tm capture-pane -p -t "$1"; }
pane_shows() { [[ $(pane_text "$1") == *"$2"* ]]; }
has_picture() {
  local screen
  screen=$(tm capture-pane -p -e -t "$1")
  [[ $screen == *$'\e[38;2;'* && $screen == *"▀"* ]]
}
flag() { tm display-message -p -t "$1" "#{$2}"; }
in_picture_screen() { [[ $(flag "$1" alternate_on) == 1 && $(flag "$1" cursor_flag) == 0 ]]; }
on_users_screen() { [[ $(flag "$1" alternate_on) == 0 && $(flag "$1" cursor_flag) == 1 ]]; }

# start NAME COLUMNS ROWS DIR SCRIPT: runs SCRIPT with bash in DIR in a new
# tmux session; the session stays until the server ends. tmux takes
# truecolour, and says so as a terminal emulator would.
start() {
  local name=$1 columns=$2 rows=$3 dir=$4 script=$5
  printf '%s\nsleep 600\n' "$script" >"$work/$name.sh"
  if [[ -S $socket ]] && tm has-session 2>/dev/null; then
    tm new-session -d -s "$name" -x "$columns" -y "$rows" -c "$dir" \
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER COLORTERM=truecolor BLOB='$blob' bash '$work/$name.sh'"
  else
    tm -f /dev/null new-session -d -s "$name" -x "$columns" -y "$rows" -c "$dir" \
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER COLORTERM=truecolor BLOB='$blob' bash '$work/$name.sh'"
  fi
}

# check_case DESCRIPTION SESSION COMMAND...
check_case() {
  local description=$1 session=$2
  shift 2
  if "$@"; then
    echo "ok: $description"
  else
    fail "$description"
    echo "--- screen of $session:"
    pane_text "$session" | grep -v '^$' || true
  fi
}

# 1. One key ends it and is still there for the shell; with standard output
#    redirected the picture is on the terminal and nothing of it in the log.
start key 100 40 "$work/stock" 'stty -a > before.key; "$BLOB" > log; echo "status:$?"; stty -a > after.key
read -t 20 -n 1 k; echo "got:$k"'
key_case() {
  wait_for 20 has_picture key || { echo "no picture"; return 1; }
  in_picture_screen key || { echo "not on the alternate screen with the cursor hidden"; return 1; }
  tm send-keys -t key x
  wait_for 20 pane_shows key "got:x" || { echo "the key did not reach the shell"; return 1; }
  pane_shows key "status:0" || return 1
  diff "$work/stock/before.key" "$work/stock/after.key" || return 1
  on_users_screen key || { echo "screen or cursor not given back"; return 1; }
  [[ ! -s $work/stock/log ]] || { echo "the log holds:"; od -c "$work/stock/log" | head; return 1; }
}
check_case "a key ends it, the shell reads it, the picture stays off standard output" key key_case

# 2. The loader's message goes to the log while the (black) picture is up,
#    and the exit status says the mesh could not be read.
start message 100 40 "$work/missing" '"$BLOB" > log; echo "status:$?"'
message_case() {
  wait_for 20 in_picture_screen message || { echo "no picture screen"; return 1; }
  wait_for 20 eval '[[ $(pane_text message | tail -1) == "Unable to open blob.x" ]]' ||
    { echo "the message is not on the bottom row"; return 1; }
  tm send-keys -t message q
  wait_for 20 pane_shows message "status:1" || return 1
  [[ $(cat "$work/missing/log") == "Unable to open blob.x" ]] || { echo "log: $(cat "$work/missing/log")"; return 1; }
}
check_case "messages go to the log" message message_case

# 3. Ctrl+C: the terminal comes back as it was, and blob ends by SIGINT.
start interrupt 100 40 "$work/stock" 'trap "echo interrupted" INT
stty -a > before.interrupt; "$BLOB"; echo "status:$?"; stty -a > after.interrupt'
interrupt_case() {
  wait_for 20 has_picture interrupt || return 1
  tm send-keys -t interrupt C-c
  wait_for 20 pane_shows interrupt "status:130" || return 1
  wait_for 20 test -s "$work/stock/after.interrupt" || return 1
  diff "$work/stock/before.interrupt" "$work/stock/after.interrupt" || return 1
  on_users_screen interrupt
}
check_case "Ctrl+C gives the terminal back" interrupt interrupt_case

# 4. SIGTERM, SIGHUP and the other signals that end a process, from
#    elsewhere: the same.
for signal in TERM HUP USR1 ALRM RTMIN+3; do
  start "$signal" 100 40 "$work/stock" "stty -a > before.$signal; \"\$BLOB\" & echo \$! > pid.$signal; wait \$!; echo \"status:\$?\"; stty -a > after.$signal"
  signal_case() {
    local signal=$1 status
    wait_for 20 has_picture "$signal" || return 1
    kill "-$signal" "$(cat "$work/stock/pid.$signal")"
    status=$((128 + $(kill -l "SIG$signal")))
    wait_for 20 pane_shows "$signal" "status:$status" || return 1
    wait_for 20 test -s "$work/stock/after.$signal" || return 1
    diff "$work/stock/before.$signal" "$work/stock/after.$signal" || return 1
    on_users_screen "$signal"
  }
  check_case "SIG$signal gives the terminal back" "$signal" signal_case "$signal"
done

# 4b. A closed pipe on standard output (its reader went away): the message
#     written to it ends blob by SIGPIPE, with the terminal given back.
start pipe 100 40 "$work/missing" 'stty -a > before.pipe; { until [ -e closed.pipe ]; do sleep 0.05; done; exec "$BLOB"; } | (exec 0<&-; touch closed.pipe)
echo "status:${PIPESTATUS[0]}"; stty -a > after.pipe'
pipe_case() {
  wait_for 20 pane_shows pipe "status:" || { echo "did not end"; return 1; }
  pane_shows pipe "status:141" || return 1
  wait_for 20 test -s "$work/missing/after.pipe" || return 1
  diff "$work/missing/before.pipe" "$work/missing/after.pipe" || return 1
  on_users_screen pipe
}
check_case "a closed pipe on standard output gives the terminal back" pipe pipe_case

# 5. Ctrl+Z gives the terminal back while stopped; fg takes it again and
#    draws the picture anew; a key then ends it normally.
start suspend 100 40 "$work/stock" 'set -m
stty -a > before.suspend; "$BLOB"; echo "stopped:$?"; stty -a > during.suspend
until [ -e resume ]; do sleep 0.1; done
fg; echo "status:$?"; stty -a > after.suspend'
suspend_case() {
  wait_for 20 has_picture suspend || return 1
  tm send-keys -t suspend C-z
  wait_for 20 pane_shows suspend "stopped:148" || return 1
  on_users_screen suspend || { echo "not given back while stopped"; return 1; }
  wait_for 20 test -s "$work/stock/during.suspend" || return 1
  diff "$work/stock/before.suspend" "$work/stock/during.suspend" || return 1
  touch "$work/stock/resume"
  wait_for 20 in_picture_screen suspend || { echo "not taken again after fg"; return 1; }
  wait_for 20 has_picture suspend || { echo "no picture after fg"; return 1; }
  tm send-keys -t suspend x
  wait_for 20 pane_shows suspend "status:0" || return 1
  wait_for 20 test -s "$work/stock/after.suspend" || return 1
  diff "$work/stock/before.suspend" "$work/stock/after.suspend" || return 1
  on_users_screen suspend
}
check_case "Ctrl+Z and fg" suspend suspend_case

# 5b. Ctrl+Z, then bg, then fg (which sends no SIGCONT to a running job):
#     in the background the terminal stays the shell's; back in the
#     foreground the picture comes back and a key ends it.
start bgfg 100 40 "$work/stock" 'set -m
stty -a > before.bgfg; "$BLOB"; echo "stopped:$?"; bg
until [ -e fg.bgfg ]; do sleep 0.1; done
stty -a > during.bgfg; fg; echo "status:$?"; stty -a > after.bgfg'
bgfg_case() {
  wait_for 20 has_picture bgfg || return 1
  tm send-keys -t bgfg C-z
  wait_for 20 pane_shows bgfg "stopped:148" || return 1
  sleep 0.5  # running in the background now
  on_users_screen bgfg || { echo "took the screen from the background"; return 1; }
  touch "$work/stock/fg.bgfg"
  wait_for 20 test -s "$work/stock/during.bgfg" || return 1
  diff "$work/stock/before.bgfg" "$work/stock/during.bgfg" || { echo "mode changed from the background"; return 1; }
  wait_for 20 in_picture_screen bgfg || { echo "not taken again after fg"; return 1; }
  wait_for 20 has_picture bgfg || { echo "no picture after fg"; return 1; }
  tm send-keys -t bgfg x
  wait_for 20 pane_shows bgfg "status:0" || { echo "the key did not end it"; return 1; }
  wait_for 20 test -s "$work/stock/after.bgfg" || return 1
  diff "$work/stock/before.bgfg" "$work/stock/after.bgfg" || return 1
  on_users_screen bgfg
}
check_case "Ctrl+Z, bg and fg" bgfg bgfg_case

# 6. Too small to show anything: it says so and still runs until a key.
start small 12 4 "$work/stock" '"$BLOB"; echo "status:$?"'
small_case() {
  wait_for 20 pane_shows small "Terminal" || return 1
  sleep 0.5
  ! pane_shows small "status:" || { echo "ended without a key"; return 1; }
  tm send-keys -t small x
  wait_for 20 pane_shows small "status:0"
}
check_case "a terminal too small says so" small small_case

# 6b. What the terminal says it can do: the 256-colour palette where its
#     entry has 256 colours, truecolour where COLORTERM says so, the eight
#     basic colours where it has eight, and no picture (one line, then as
#     without a terminal, its keys taken one by one: a key ends it, unechoed,
#     and is left for the shell) where it cannot place the cursor or has no
#     colours.
start palette 100 40 "$work/stock" 'env -u COLORTERM TERM=xterm-256color "$BLOB"; echo "status:$?"'
start truecolour 100 40 "$work/stock" 'COLORTERM=truecolor TERM=xterm-256color "$BLOB"; echo "status:$?"'
start eight 100 40 "$work/stock" 'env -u COLORTERM TERM=xterm "$BLOB"; echo "status:$?"'
start dumb 100 40 "$work/stock" 'stty -a > before.dumb; TERM=dumb "$BLOB" 2> err.dumb; echo "status:$?"; stty -a > after.dumb
read -t 20 -n 1 k; echo "got:$k"'
start vt100 100 40 "$work/stock" 'env -u COLORTERM TERM=vt100 "$BLOB" 2> err.vt100; echo "status:$?"'
colours_of() { tm capture-pane -p -e -t "$1"; }
palette_picture() {
  local screen
  screen=$(colours_of palette)
  [[ $screen == *$'\e[38;5;'* && $screen == *"▀"* && $screen != *$'\e[38;2;'* && $screen != *$'\e[48;2;'* ]]
}
# tmux shows the basic colours as 30-37 and 40-47; the blob is blue, violet
# and white on black.
eight_colour_picture() {
  local screen
  screen=$(colours_of eight)
  [[ $screen == *"▀"* && $screen == *$'\e['*'44m'* && $screen != *$'\e[38;5;'* && $screen != *$'\e[38;2;'* ]]
}
capabilities_case() {
  wait_for 20 palette_picture || { echo "no picture in palette colours"; colours_of palette | head -c 300 | od -c | head; return 1; }
  wait_for 20 has_picture truecolour || { echo "no truecolour picture with COLORTERM=truecolor"; return 1; }
  wait_for 20 eight_colour_picture || { echo "no picture in eight colours"; colours_of eight | head -c 300 | od -c | head; return 1; }
  for session in palette truecolour eight; do
    tm send-keys -t "$session" x
    wait_for 20 pane_shows "$session" "status:0" || { echo "$session: a key did not end it"; return 1; }
  done
  wait_for 20 test -s "$work/stock/err.dumb" || { echo "TERM=dumb: no notice"; return 1; }
  [[ $(cat "$work/stock/err.dumb") == "blob: TERM=dumb cannot place the cursor for a picture; running without a picture" ]] ||
    { echo "TERM=dumb said:"; cat "$work/stock/err.dumb"; return 1; }
  on_users_screen dumb || { echo "TERM=dumb: took the screen"; return 1; }
  [[ $(colours_of dumb) != *$'\e['* ]] || { echo "TERM=dumb: escapes on the screen"; return 1; }
  sleep 0.3
  tm send-keys -t dumb x
  wait_for 20 pane_shows dumb "got:x" || { echo "TERM=dumb: a key did not end it, or the shell did not get it"; return 1; }
  pane_shows dumb "status:0" || return 1
  ! pane_text dumb | grep -qx 'x' || { echo "TERM=dumb: the key was echoed"; return 1; }
  wait_for 20 test -s "$work/stock/after.dumb" || return 1
  diff "$work/stock/before.dumb" "$work/stock/after.dumb" || { echo "TERM=dumb: the terminal's mode was not given back"; return 1; }
  wait_for 20 test -s "$work/stock/err.vt100" || { echo "TERM=vt100: no notice"; return 1; }
  [[ $(cat "$work/stock/err.vt100") == "blob: TERM=vt100 has no colours for a picture; running without a picture" ]] ||
    { echo "TERM=vt100 said:"; cat "$work/stock/err.vt100"; return 1; }
  tm send-keys -t vt100 x
  wait_for 20 pane_shows vt100 "status:0" || { echo "TERM=vt100: a key did not end it"; return 1; }
}
check_case "the terminal's colours and cursor addressing are respected" dumb capabilities_case

# 7. A display that cannot be opened, X or Wayland: one line on standard
#    error, blob's own, then the terminal.
if [[ $with_window == with-window ]]; then
  # In a sanitizer build: D-Bus, which SDL starts, keeps an allocation.
  printf 'leak:libdbus-1.so\n' >"$work/lsan.supp"
  n=0
  for display in DISPLAY=:65000 WAYLAND_DISPLAY=bogus-display; do
    n=$((n + 1))
    start "nodisplay$n" 100 40 "$work/stock" "$display LSAN_OPTIONS=suppressions=$work/lsan.supp:print_suppressions=0 \"\$BLOB\" 2> err.nodisplay$n; echo \"status:\$?\""
    nodisplay_case() {
      local session=$1 err=$work/stock/err.$1
      wait_for 20 has_picture "$session" || return 1
      tm send-keys -t "$session" x
      wait_for 20 pane_shows "$session" "status:0" || return 1
      [[ $(wc -l <"$err") == 1 ]] || { echo "standard error:"; cat "$err"; return 1; }
      grep -q '^blob: cannot open a window (.*); running in the terminal$' "$err" || { cat "$err"; return 1; }
    }
    check_case "no display ($display): a one-line notice, then the terminal" "nodisplay$n" nodisplay_case "nodisplay$n"
  done
fi

# 8. No display and no terminal (a new session, no controlling terminal):
#    one line on standard error, and standard input at its end, closed or
#    /dev/null, ends it at once as a keystroke would.
if command -v setsid >/dev/null 2>&1; then
  headless_case() {
    local how=$1 status=0
    case $how in
      null) (cd "$work/stock" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 setsid -w "$blob") </dev/null >"$work/out" 2>"$work/err" || status=$? ;;
      closed) (cd "$work/stock" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 setsid -w "$blob") <&- >"$work/out" 2>"$work/err" || status=$? ;;
      ended-pipe) (cd "$work/stock" && : | exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 setsid -w "$blob") >"$work/out" 2>"$work/err" || status=$? ;;
    esac
    [[ $status == 0 ]] || { echo "status $status"; return 1; }
    [[ ! -s $work/out ]] || { echo "standard output:"; cat "$work/out"; return 1; }
    [[ $(cat "$work/err") == "blob: no display and no terminal; running without a picture" ]] || { echo "standard error:"; cat "$work/err"; return 1; }
  }
  for how in null closed ended-pipe; do
    if headless_case "$how"; then echo "ok: no picture, no keyboard ($how): a notice and the end"; else fail "no picture, no keyboard ($how)"; fi
  done
fi

((failures == 0)) || { echo "$failures case(s) failed"; exit 1; }
echo "all terminal cases passed"
