// SPDX-License-Identifier: MIT
#include "tools/record/progress_line.h"

#include <unistd.h>

#include <cstdio>

namespace record {

namespace {

// Shows progress by clearing the terminal line and writing the new text over it. The constructor
// decides once whether there is a terminal and when the first line is due; update then drops calls
// that come too early, and finish clears what was shown.
void write_all(int fd, const std::string& text) {
  const char* bytes = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, bytes, left);
    if (n <= 0) return;  // a terminal that cannot take the line goes without it
    bytes += n;
    left -= static_cast<size_t>(n);
  }
}

// Carriage return, then erase to the end of the line.
constexpr char kClearLine[] = "\r\033[K";

}  // namespace

std::string progress_text(int64_t done, int64_t total) {
  // Rounded down: 1234 of 5000 gives 123400 / 5000 = 24. A total of 0 counts as complete and
  // avoids dividing by zero.
  const int64_t percent = total > 0 ? done * 100 / total : 100;
  char text[96];
  std::snprintf(text, sizeof text, "blob-record: frame %lld of %lld (%lld%%)", static_cast<long long>(done),
                static_cast<long long>(total), static_cast<long long>(percent));
  return text;
}

ProgressLine::ProgressLine(int fd, int64_t total, Clock::duration delay, Clock::duration interval)
    : fd_(fd), total_(total), terminal_(::isatty(fd) == 1), next_(Clock::now() + delay), interval_(interval) {}

void ProgressLine::update(int64_t done) {
  if (!terminal_) return;
  const Clock::time_point now = Clock::now();
  if (now < next_) return;
  // Counted from now, so a late update is not followed by a burst of overdue ones.
  next_ = now + interval_;
  write_all(fd_, kClearLine + progress_text(done, total_));
  shown_ = true;
}

void ProgressLine::finish() {
  if (shown_) write_all(fd_, kClearLine);
  shown_ = false;
}

}  // namespace record
