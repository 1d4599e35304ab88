// SPDX-License-Identifier: MIT
#include "host/headless_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace host {

HeadlessFrontEnd::HeadlessFrontEnd() {
  if (!isatty(STDIN_FILENO)) return;
  // A file of its own on the same terminal: the guard makes it
  // non-blocking, which must not reach the shell's standard input.
  const char* name = ttyname(STDIN_FILENO);
  const int fd = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
  if (fd >= 0) keyboard_ = std::make_unique<TerminalGuard>(fd);
}

void HeadlessFrontEnd::vertical_retrace(const machine::ScreenImage&, bool) {
  if (keyboard_ != nullptr) keyboard_->follow_foreground();
}

bool HeadlessFrontEnd::keystroke_waiting() {
  if (keyboard_ != nullptr) keyboard_->follow_foreground();
  // Readable means a byte is there or the input is at its end; a closed
  // descriptor answers POLLNVAL, a pipe without a writer POLLHUP.
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0 || input.revents == 0) return false;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;  // no keyboard left
  return keyboard_ == nullptr || !isatty(STDIN_FILENO) || keyboard_->in_foreground();
}

}  // namespace host
