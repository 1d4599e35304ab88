// SPDX-License-Identifier: MIT
#include "host/terminal/terminal_guard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "process_end/shutdown.h"

namespace host {
namespace {

constexpr char kEnterPicture[] = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr char kLeavePicture[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr int kWriteWaitMilliseconds = 50;
constexpr int kWriteWaits = 20;  // about a second in all

template <size_t N>
void write_text(int fd, const char (&text)[N]) {
  TerminalGuard::write_all(fd, text, N - 1);
}

// TCSANOW: neither waits for output nor drops the keystroke waiting.
void set_mode(int fd, const termios& mode) {
  while (tcsetattr(fd, TCSANOW, &mode) != 0 && errno == EINTR) {
  }
}

// While alive, lets this thread change and write to the terminal even from
// the background (a process that blocks SIGTTOU may): the user's terminal
// must come back however the process ends.
class BackgroundAllowed {
 public:
  BackgroundAllowed() {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    pthread_sigmask(SIG_BLOCK, &ttou, &previous_);
  }
  ~BackgroundAllowed() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

}  // namespace

TerminalGuard::TerminalGuard(int fd) : fd_(fd) {
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  termios mode{};
  if (tcgetattr(fd_, &mode) != 0) return;  // not a terminal after all
  terminal_ = true;
  process_end::ShutdownSignalsHeldOff held_off;
  step_id_ = process_end::add_shutdown_step({&TerminalGuard::give_back, &TerminalGuard::take_again, this});
  take_again(this);
}

TerminalGuard::~TerminalGuard() {
  if (step_id_ >= 0) process_end::remove_shutdown_step(step_id_);
  give_back(this);  // in case the registry was full
  close(fd_);
}

void TerminalGuard::enter_picture_screen() {
  process_end::ShutdownSignalsHeldOff held_off;
  if (picture_screen_.exchange(true)) return;
  if (taken_) write_text(fd_, kEnterPicture);
}

void TerminalGuard::leave_picture_screen() {
  process_end::ShutdownSignalsHeldOff held_off;
  if (!picture_screen_.exchange(false)) return;
  if (taken_) write_text(fd_, kLeavePicture);
}

bool TerminalGuard::in_foreground() const {
  const pid_t group = tcgetpgrp(fd_);
  return group == -1 || group == getpgrp();
}

bool TerminalGuard::drawable() const { return taken_ && in_foreground(); }

void TerminalGuard::write_all(int fd, const char* bytes, size_t length) {
  int waits = 0;
  while (length > 0) {
    const ssize_t written = write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN && waits++ < kWriteWaits) {
      pollfd output{fd, POLLOUT, 0};
      poll(&output, 1, kWriteWaitMilliseconds);
    } else {
      return;  // the terminal is gone or stuck: nothing more to do
    }
  }
}

void TerminalGuard::give_back(void* context) {
  auto* guard = static_cast<TerminalGuard*>(context);
  const int saved_errno = errno;
  if (guard->taken_.exchange(false)) {
    BackgroundAllowed allowed;
    if (guard->picture_screen_) write_text(guard->fd_, kLeavePicture);
    set_mode(guard->fd_, guard->saved_);
  }
  errno = saved_errno;
}

void TerminalGuard::take_again(void* context) {
  auto* guard = static_cast<TerminalGuard*>(context);
  const int saved_errno = errno;
  // In the background (after `bg`, or started there) the terminal belongs
  // to the shell; follow_foreground() takes it once it is ours.
  if (guard->in_foreground()) {
    if (!guard->saved_read_ && tcgetattr(guard->fd_, &guard->saved_) == 0) {
      guard->keyed_ = guard->saved_;
      // ISIG stays: Ctrl+C, Ctrl+Z and Ctrl+\ still send their signals.
      guard->keyed_.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
      guard->keyed_.c_iflag &= ~(IXON);  // Ctrl+S and Ctrl+Q are keystrokes, as on the PC
      guard->keyed_.c_cc[VMIN] = 1;
      guard->keyed_.c_cc[VTIME] = 0;
      guard->saved_read_ = true;
    }
    if (guard->saved_read_) {
      set_mode(guard->fd_, guard->keyed_);
      if (guard->picture_screen_) write_text(guard->fd_, kEnterPicture);
      guard->taken_ = true;
      guard->redraw_requested_ = true;
    }
  }
  errno = saved_errno;
}

void TerminalGuard::follow_foreground() {
  if (!terminal_) return;
  const bool foreground = in_foreground();
  if (foreground == taken_.load()) return;
  process_end::ShutdownSignalsHeldOff held_off;
  if (foreground) {
    take_again(this);
  } else {
    give_back(this);
  }
}

}  // namespace host
