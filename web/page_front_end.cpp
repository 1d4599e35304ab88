// SPDX-License-Identifier: MIT
#include "web/page_front_end.h"

#include <emscripten.h>

#include <cmath>
#include <cstring>

#include "machine/dac_colour.h"
#include "web/settings.h"

// Suspends the program until the page resumes it (page_library.js).
extern "C" void blob_page_sleep();

namespace web {

namespace {

int64_t wall_ns() { return std::llround(emscripten_get_now() * 1e6); }

// A canvas pixel: widen_palette fills red, green, blue; alpha is opaque.
struct CanvasColour {
  uint8_t red, green, blue, alpha = 255;
};

}  // namespace

PageFrontEnd::PageFrontEnd(machine::Clock clock, int64_t frames)
    : clock_kind_(clock), quota_(frames), clock_(wall_ns()), last_turn_ms_(emscripten_get_now()) {}

void PageFrontEnd::mode_changed(int mode) {
  mode_ = mode;
  ++serial_;
}

void PageFrontEnd::vertical_retrace(const machine::ScreenImage& image, bool changed) {
  // Held, the next frame waits here for the release, however much time the
  // clock had granted already (a busy page's animation frames come late and
  // grant more than a retrace): no frame after the first is shown meanwhile.
  while (holding()) {
    deadline_ns_ = 0;  // reached as soon as the hold is released
    waiting_ = true;
    blob_page_sleep();
    waiting_ = false;
  }
  if (quota_.count(image.mode) && (changed || quota_.counted() == 1)) {
    std::memcpy(pixels_, image.pixels, sizeof pixels_);
    std::memcpy(palette_, image.palette, sizeof palette_);
    ++serial_;
  }
  // The page's turn: a zero-length sleep, which virtual time does not see.
  if (clock_kind_ == machine::Clock::virtual_time && emscripten_get_now() - last_turn_ms_ >= kVirtualTimeSliceMs) {
    emscripten_sleep(0);
    last_turn_ms_ = emscripten_get_now();
  }
}

void PageFrontEnd::hold(bool held) {
  if (held_ && !held) clock_.pause();
  held_ = held;
}

void PageFrontEnd::sleep_until(std::chrono::steady_clock::time_point deadline) {
  const int64_t deadline_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
  if (!holding() && clock_.reach(deadline_ns, wall_ns())) return;
  deadline_ns_ = deadline_ns;
  waiting_ = true;
  blob_page_sleep();  // until animation_frame() reaches the deadline
  waiting_ = false;
}

std::chrono::steady_clock::time_point PageFrontEnd::now() {
  return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(clock_.now(wall_ns())));
}

bool PageFrontEnd::animation_frame() {
  const int64_t wall = wall_ns();
  clock_.animation_frame(wall);
  return waiting_ && !holding() && clock_.reach(deadline_ns_, wall);
}

const uint8_t* PageFrontEnd::rgba() {
  CanvasColour colours[machine::kScreenImagePaletteEntries];
  machine::widen_palette(palette_, colours);
  for (int i = 0; i < pc::kGraphicsBytes; ++i) std::memcpy(rgba_ + 4 * i, &colours[pixels_[i]], 4);
  return rgba_;
}

}  // namespace web
