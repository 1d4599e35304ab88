#pragma once
// No picture; standard input is the keyboard buffer.

#include "machine/front_end.h"

namespace host {

class HeadlessFrontEnd : public machine::FrontEnd {
 public:
  void vertical_retrace(const machine::ScreenImage&, bool) override {}

  // A byte waiting on standard input is a keystroke; it is left unread.
  // Input at its end holds none, nor does input that cannot tell how many
  // bytes wait (a device such as /dev/null), nor a closed descriptor.
  bool keystroke_waiting() override;
};

}  // namespace host
