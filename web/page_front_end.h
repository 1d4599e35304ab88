// SPDX-License-Identifier: MIT
#pragma once
// The web page's monitor, keyboard and clock for the stand-in PC. The page
// (page.js) calls in through page_exports.cpp: it hands over animation
// frames and keystrokes, and reads the picture to draw.
//
// Real time: the program's waits suspend it (ASYNCIFY) until an animation
// frame grants their end (web/page_clock.h). Virtual time: the program runs
// as blob-record runs it, a keystroke after N presented frames, and only
// lets the page have its turn now and then.

#include <cstdint>

#include "machine/clock.h"
#include "machine/front_end.h"
#include "recording/frame_quota.h"
#include "web/page_clock.h"

namespace web {

class PageFrontEnd : public machine::FrontEnd {
 public:
  // A run on `clock` that presses the key after `frames` presented frames
  // (or when the page says so).
  PageFrontEnd(machine::Clock clock, int64_t frames);

  void mode_changed(int mode) override;
  // Keeps each counted frame as the picture to draw.
  void vertical_retrace(const machine::ScreenImage& image, bool changed) override;
  bool keystroke_waiting() override { return key_ || quota_.reached(); }
  void sleep_until(std::chrono::steady_clock::time_point deadline) override;
  std::chrono::steady_clock::time_point now() override;

  // The page's side.
  // An animation frame: true when it ends the program's wait, which the
  // page then resumes.
  bool animation_frame();
  void page_hidden() { clock_.pause(); }
  void press_key() { key_ = true; }
  // Held, the program waits after its first presented frame until it is
  // released, and the time held is not made up (the page grants no time
  // meanwhile: reduced motion's first frame, Pause).
  void hold(bool held);

  int64_t frames() const { return quota_.counted(); }
  int mode() const { return mode_; }
  // Changes whenever the picture or the mode does.
  uint32_t picture_serial() const { return serial_; }
  const uint8_t* pixels() const { return pixels_; }
  const uint8_t* palette() const { return palette_; }  // 6-bit red, green, blue
  // The picture's colours, widened to 8 bits: red, green, blue, 255 per pixel.
  const uint8_t* rgba();

 private:
  // A keystroke ends a held run as it ends any other.
  bool holding() const { return held_ && !key_ && quota_.counted() >= 1; }

  machine::Clock clock_kind_;
  recording::FrameQuota quota_;
  PageClock clock_;
  bool key_ = false;
  bool held_ = false;
  bool waiting_ = false;     // the program is suspended in sleep_until
  int64_t deadline_ns_ = 0;  // until this page time
  double last_turn_ms_;      // virtual time: when the page last had its turn
  int mode_ = pc::kTextMode;
  uint32_t serial_ = 0;
  uint8_t pixels_[pc::kGraphicsBytes] = {};
  uint8_t palette_[machine::kScreenImagePaletteEntries * 3] = {};
  uint8_t rgba_[pc::kGraphicsBytes * 4] = {};
};

}  // namespace web
