// SPDX-License-Identifier: MIT
#pragma once
// What the stand-in PC needs from whatever shows it: a monitor for the
// picture at each retrace, a keyboard, and a way to sleep. Every front end
// (window, terminal, headless, recorder, the web page) implements this.

#include <chrono>
#include <cstdint>
#include <functional>

#include "pc/pc_interface.h"

namespace machine {

// The picture every front end shows: mode 13h's pixels and the DAC's entries.
constexpr int kScreenImageWidth = pc::kGraphicsWidth;
constexpr int kScreenImageHeight = pc::kGraphicsHeight;
constexpr int kScreenImagePaletteEntries = pc::kDacEntries;

// What the VGA sends to the monitor at the start of a vertical retrace.
struct ScreenImage {
  int mode;                // video mode: pc::kGraphicsMode or pc::kTextMode
  const uint8_t* pixels;   // 320 x 200 palette indices, row-major (the A0000h window)
  const uint8_t* palette;  // 256 entries of red, green, blue, 6-bit values
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // Runs the program to its end; a front end that must own the main thread
  // (the window) runs it on another one. Returns the process's exit status.
  virtual int run(const std::function<void()>& program) {
    program();
    return 0;
  }

  // What the program has written on standard output so far (the mesh
  // reader's messages), for a front end that shows it beside the picture.
  // Called by whoever runs the program, on the program's thread.
  virtual void program_message(const char* text) { (void)text; }

  // The program set video mode `mode` (pc::kGraphicsMode or pc::kTextMode).
  virtual void mode_changed(int mode) { (void)mode; }

  // The start of a vertical retrace. `changed` is false when the image is the
  // same as at the previous retrace. Must not wait for the host's display.
  virtual void vertical_retrace(const ScreenImage& image, bool changed) = 0;

  // True while the keyboard buffer holds a keystroke. Never blocks, never
  // removes the keystroke.
  virtual bool keystroke_waiting() = 0;

  // Returns at `deadline` (or soon after), handling the host's events
  // meanwhile. Used by the real-time clock instead of spinning.
  virtual void sleep_until(std::chrono::steady_clock::time_point deadline);

  // The time the real-time clock follows: the wall clock, or a host's own
  // (the page's stops while the page is hidden). Never goes back.
  virtual std::chrono::steady_clock::time_point now();
};

}  // namespace machine
