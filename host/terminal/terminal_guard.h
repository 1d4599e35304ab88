// SPDX-License-Identifier: MIT
#pragma once
// The terminal while the host draws on it: key-by-key input without echo (so
// a keystroke can be seen waiting without being read), and the alternate
// screen with a hidden cursor while a picture is up. Everything is given back
// on every way out, through the shutdown registry: at destruction, at exit,
// on the exit signals, and around a stop (Ctrl+Z), after which the terminal
// is taken again and must be drawn anew. The terminal is held only while
// this process is in its foreground: started in the background, or sent
// there and brought back (`bg`, then `fg`, which sends no SIGCONT), it is
// taken when the process comes to the foreground however it got there.

#include <termios.h>

#include <atomic>
#include <cstddef>

namespace host {

class TerminalGuard {
 public:
  // Takes the terminal on `fd`, which must be a terminal and the guard's own
  // open file (it is made non-blocking, and closed at destruction); in the
  // background, only once in the foreground.
  explicit TerminalGuard(int fd);
  ~TerminalGuard();
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  int fd() const { return fd_; }

  // Alternate screen, cursor hidden, screen cleared.
  void enter_picture_screen();
  // The user's own screen and cursor back, colours reset.
  void leave_picture_screen();

  // True while this process may draw: the terminal is taken and this
  // process's group is in the foreground (or the terminal is not the
  // controlling one, so that cannot be told).
  bool drawable() const;
  bool in_foreground() const;

  // Takes the terminal when this process has come to its foreground, gives
  // it back when the process has left it. Call often (every retrace).
  void follow_foreground();

  // True once after the terminal was taken again: whatever was on it is gone.
  bool take_redraw_request() { return redraw_requested_.exchange(false); }

  // Writes all of `bytes`, waiting for the terminal up to about a second;
  // async-signal-safe.
  static void write_all(int fd, const char* bytes, size_t length);

 private:
  static void give_back(void* guard);
  static void take_again(void* guard);

  int fd_;
  termios saved_{};  // as the user had it, read when first taken
  bool saved_read_ = false;
  bool terminal_ = false;  // tcgetattr worked: there is something to take
  termios keyed_{};        // key by key, no echo
  std::atomic<bool> taken_{false};
  std::atomic<bool> picture_screen_{false};
  std::atomic<bool> redraw_requested_{false};
  int step_id_ = -1;
};

}  // namespace host
