#pragma once
// No picture; standard input is the keyboard buffer.

#include "machine/front_end.h"

namespace host {

class HeadlessFrontEnd : public machine::FrontEnd {
 public:
  void vertical_retrace(const machine::ScreenImage&, bool) override {}

  // A byte waiting on standard input is a keystroke; it is left unread.
  // Input at its end (an empty file, a pipe whose writer is gone, /dev/null)
  // or closed counts as one too: no key can come any more.
  bool keystroke_waiting() override;
};

}  // namespace host
