// SPDX-License-Identifier: MIT
#pragma once
// The recorder's progress on a terminal: one line, rewritten in place, for a
// recording that takes longer than a moment; nothing anywhere else.

#include <chrono>
#include <cstdint>
#include <string>

namespace record {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Progress of `total` frames on `fd`, shown only if `fd` is a terminal,
  // from `delay` after construction on and at most every `interval`.
  ProgressLine(int fd, int64_t total, Clock::duration delay = std::chrono::seconds(1),
               Clock::duration interval = std::chrono::milliseconds(250));

  // `done` frames are written: rewrites the line when it is time to.
  void update(int64_t done);

  // Clears the line, if one was shown, so that what follows starts on a
  // clean line.
  void finish();

 private:
  int fd_;
  int64_t total_;
  bool terminal_;
  bool shown_ = false;
  Clock::time_point next_;
  Clock::duration interval_;
};

// The line's text: "blob-record: frame 1234 of 5000 (24%)".
std::string progress_text(int64_t done, int64_t total);

}  // namespace record
