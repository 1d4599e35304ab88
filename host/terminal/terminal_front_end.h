// SPDX-License-Identifier: MIT
#pragma once
// The PC shown on the terminal in half-block characters, in truecolour, in
// the 256-colour palette or in the nearest of 16 or 8 colours, as the
// terminal's description says, and the program's messages on the bottom
// row, under the picture. It draws
// on the controlling terminal, never on standard output, which belongs to the
// program's messages. A keystroke is seen waiting without being read, so it
// is still there for the shell when the program ends.

#include <chrono>
#include <memory>
#include <string>

#include "host/terminal/half_block_picture.h"
#include "host/terminal/terminal_capabilities.h"
#include "host/terminal/terminal_guard.h"
#include "machine/front_end.h"
#include "picture/picture_fit.h"

namespace host {

class TerminalFrontEnd : public machine::FrontEnd {
 public:
  // The front end on this process's controlling terminal, or null when it
  // has none, or (saying why in `refusal`) when the terminal's description
  // does not allow a picture (see terminal_capabilities).
  static std::unique_ptr<TerminalFrontEnd> open_controlling_terminal(std::string& refusal);

  // The front end on terminal `fd`, its own open file (closed at the end).
  explicit TerminalFrontEnd(int fd, TerminalColours colours = TerminalColours::kTrueColour);
  ~TerminalFrontEnd() override;

  // Mode 13h takes the alternate screen and hides the cursor; any other
  // mode gives the user's screen back.
  void mode_changed(int mode) override;
  // Draws the cells that changed, unless the terminal has not taken the
  // last frame yet or the last one went out less than a frame interval ago.
  void vertical_retrace(const machine::ScreenImage& image, bool changed) override;
  // Shows `text` (the reader's messages, on one line) on the terminal's
  // bottom row, under the picture, which then fits in the rows above.
  void program_message(const char* text) override;
  // A byte waiting on the terminal, or a terminal that hung up.
  bool keystroke_waiting() override;
  // Feeds the terminal what it has not taken yet while waiting.
  void sleep_until(std::chrono::steady_clock::time_point deadline) override;

 private:
  bool flush_output();  // true when all of it is out
  void drop_output();
  void fit_to(int columns, int rows);

  TerminalGuard guard_;
  TerminalColours colours_;
  int mode_ = pc::kTextMode;
  std::string output_;  // bytes of the last frame, from output_written_ on not yet out
  size_t output_written_ = 0;
  bool redraw_all_ = true;  // the terminal shows nothing we know of
  bool unshown_change_ = false;
  std::chrono::steady_clock::time_point next_frame_{};

  int columns_ = 0, rows_ = 0;              // the terminal's size
  int origin_row_ = 0, origin_column_ = 0;  // the picture's top-left cell
  bool too_small_ = false;
  std::string message_;  // on the bottom row; empty for none
  HalfBlockSampler sampler_;
  CellGrid shown_, next_;
};

}  // namespace host
