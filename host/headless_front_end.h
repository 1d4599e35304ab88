// SPDX-License-Identifier: MIT
#pragma once
// No picture; standard input is the keyboard buffer. Where standard input is
// a terminal it is taken as the terminal front end takes its own: key by
// key, without echo, the keystroke left for the shell, and given back on
// every way out.

#include <memory>

#include "host/terminal/terminal_guard.h"
#include "machine/front_end.h"

namespace host {

class HeadlessFrontEnd : public machine::FrontEnd {
 public:
  HeadlessFrontEnd();

  // Takes or gives back the terminal as the process comes to its
  // foreground or leaves it.
  void vertical_retrace(const machine::ScreenImage&, bool) override;

  // A byte waiting on standard input is a keystroke; it is left unread.
  // Input at its end (an empty file, a pipe whose writer is gone, /dev/null)
  // or closed counts as one too: no key can come any more. On a terminal, a
  // byte counts only while this process is in its foreground.
  bool keystroke_waiting() override;

 private:
  std::unique_ptr<TerminalGuard> keyboard_;  // standard input's terminal, or null
};

}  // namespace host
