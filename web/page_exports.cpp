// SPDX-License-Identifier: MIT
// What the page (page.js) calls: running the program, the animation frames
// and keystrokes it hands over, and the picture and layout it draws.

#include <emscripten.h>

#include <cstdio>
#include <optional>

#include "driver/demo.h"
#include "machine/machine.h"
#include "picture/picture_fit.h"
#include "picture/sharp_scaling.h"
#include "recording/frame_quota.h"
#include "web/page_front_end.h"
#include "web/settings.h"

namespace {
std::optional<web::PageFrontEnd> front_end;  // the current run's, kept after it ends for its picture
int layout_result[6];
}  // namespace

extern "C" {

// Runs the program on "blob.x" to its end: in real time when `frames` is 0,
// else in virtual time with a keystroke after `frames` presented frames, as
// blob-record --frames does; `held`: held after its first frame (see
// PageFrontEnd::hold). The page calls it asynchronously (ASYNCIFY).
EMSCRIPTEN_KEEPALIVE void blob_run(int frames, int held) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every message is on the text screen as written
  const machine::Clock clock = frames <= 0 ? machine::Clock::real_time : machine::Clock::virtual_time;
  // In real time the person's key ends the run; its frames are counted as
  // blob-record counts them, up to blob-record's limit.
  front_end.emplace(clock, frames <= 0 ? recording::kMaxFrames : frames);
  front_end->hold(held != 0);
  machine::power_on(*front_end, clock);
  driver::run_demo();
  machine::power_off();
}

// An animation frame: 1 when the page must resume the program's wait.
EMSCRIPTEN_KEEPALIVE int blob_animation_frame() { return front_end && front_end->animation_frame(); }

EMSCRIPTEN_KEEPALIVE void blob_page_hidden() {
  if (front_end) front_end->page_hidden();
}

EMSCRIPTEN_KEEPALIVE void blob_hold(int held) {
  if (front_end) front_end->hold(held != 0);
}

EMSCRIPTEN_KEEPALIVE void blob_press_key() {
  if (front_end) front_end->press_key();
}

EMSCRIPTEN_KEEPALIVE double blob_frames() { return front_end ? double(front_end->frames()) : 0.0; }
// 1 while the VGA is in graphics mode, where the page shows the picture; 0 in
// text mode, where it shows the text screen.
EMSCRIPTEN_KEEPALIVE int blob_graphics_mode() { return front_end && front_end->mode() == pc::kGraphicsMode; }
EMSCRIPTEN_KEEPALIVE unsigned blob_picture_serial() { return front_end ? front_end->picture_serial() : 0; }
EMSCRIPTEN_KEEPALIVE const uint8_t* blob_pixels() { return front_end ? front_end->pixels() : nullptr; }
EMSCRIPTEN_KEEPALIVE const uint8_t* blob_palette() { return front_end ? front_end->palette() : nullptr; }
// The picture in red, green, blue, alpha bytes, for the canvas.
EMSCRIPTEN_KEEPALIVE const uint8_t* blob_rgba() { return front_end ? front_end->rgba() : nullptr; }

// Where the picture goes in a `width` x `height` device-pixel area, as the
// window front end places it: x, y, width, height of the 4:3 rectangle, then
// the whole-number prescale across and down before the smooth shrink.
EMSCRIPTEN_KEEPALIVE const int* blob_layout(int width, int height) {
  const picture::PictureRect rect = picture::fit_picture(width, height);
  layout_result[0] = rect.x;
  layout_result[1] = rect.y;
  layout_result[2] = rect.width;
  layout_result[3] = rect.height;
  layout_result[4] = picture::integer_prescale(machine::kScreenImageWidth, rect.width, web::kPrescaleLimit);
  layout_result[5] = picture::integer_prescale(machine::kScreenImageHeight, rect.height, web::kPrescaleLimit);
  return layout_result;
}

}  // extern "C"
