// SPDX-License-Identifier: MIT
#include "host/terminal/terminal_front_end.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>

#include "host/terminal/half_block_output.h"

namespace host {

using picture::fit_picture;
using picture::PictureRect;

namespace {

// Terminals take about this many full pictures a second; drawing more only
// queues output.
constexpr auto kFrameInterval = std::chrono::microseconds(1'000'000 / 60);
// Below this many dots across nothing recognisable fits.
constexpr int kMinimumPictureWidth = 16;
constexpr char kTooSmall[] = "Terminal too small for the picture";
constexpr int kFallbackColumns = 80, kFallbackRows = 24;

}  // namespace

// Returns null in two ways: with refusal untouched when there is no usable terminal, or with
// refusal filled when the description rules out a picture. Each failure after the open closes fd
// itself, since no guard owns it yet.
std::unique_ptr<TerminalFrontEnd> TerminalFrontEnd::open_controlling_terminal(std::string& refusal) {
  // Opening the device anew gives a file description of its own, so the non-blocking flag the
  // guard sets does not reach the shell's or the program's standard streams.
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (!isatty(fd)) {
    close(fd);
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  const TerminalCapabilities capabilities = terminal_capabilities(term, std::getenv("COLORTERM"));
  if (!capabilities.no_picture.empty()) {
    close(fd);
    refusal = capabilities.no_picture;
    return nullptr;
  }
  return std::make_unique<TerminalFrontEnd>(fd, capabilities.colours);
}

TerminalFrontEnd::TerminalFrontEnd(int fd, TerminalColours colours) : guard_(fd), colours_(colours) {}

// Unsent frame bytes are discarded, as the guard writes its restoring sequence straight to the
// terminal, past output_. The guard's own destructor then restores the input mode and closes the
// descriptor.
TerminalFrontEnd::~TerminalFrontEnd() {
  drop_output();
  guard_.leave_picture_screen();
}

void TerminalFrontEnd::mode_changed(int mode) {
  const bool was_graphics = mode_ == pc::kGraphicsMode;
  mode_ = mode;
  // Only crossing between graphics and other modes touches the screen; going from one text mode to
  // another just records the number.
  if (was_graphics == (mode == pc::kGraphicsMode)) return;
  drop_output();
  if (mode == pc::kGraphicsMode) {
    guard_.enter_picture_screen();
    redraw_all_ = true;
  } else {
    guard_.leave_picture_screen();
  }
}

void TerminalFrontEnd::vertical_retrace(const machine::ScreenImage& image, bool changed) {
  guard_.follow_foreground();
  if (image.mode != mode_) mode_changed(image.mode);
  if (mode_ != pc::kGraphicsMode) return;
  // Remembered before the early returns below, so a change that arrives during a skipped frame is
  // still drawn by a later retrace, even one with changed false.
  unshown_change_ = unshown_change_ || changed;
  if (!guard_.drawable()) return;
  // The terminal was taken again, so the rest of the old frame no longer fits what is on it.
  if (guard_.take_redraw_request()) {
    drop_output();
    redraw_all_ = true;
  }
  if (!flush_output()) return;  // the terminal is behind: skip this frame
  winsize size{};
  if (ioctl(guard_.fd(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    size.ws_col = kFallbackColumns;
    size.ws_row = kFallbackRows;
  }
  if (size.ws_col != columns_ || size.ws_row != rows_) fit_to(size.ws_col, size.ws_row);
  if (!unshown_change_ && !redraw_all_) return;
  const auto now = std::chrono::steady_clock::now();
  // A full redraw ignores the frame interval, so a resize or a return to the foreground shows at
  // once.
  if (now < next_frame_ && !redraw_all_) return;

  // Plain assignment loses nothing: output_ is empty here because flush_output() returned true
  // above.
  if (redraw_all_) output_ = "\x1b[0m\x1b[2J";
  if (redraw_all_ && !message_.empty() && rows_ > 1) {
    output_.append("\x1b[").append(std::to_string(rows_)).append(";1H");
    output_.append(message_, 0, std::min<size_t>(columns_, message_.size()));
  }
  if (too_small_) {
    if (redraw_all_) output_.append("\x1b[1;1H").append(kTooSmall, std::min<size_t>(columns_, sizeof kTooSmall - 1));
  } else {
    sampler_.sample(image, next_);
    // Snapping precedes the comparison, so that next_ is held against a shown_ that went through
    // the same step.
    snap_to_palette(next_, colours_);
    append_cell_changes(redraw_all_ ? nullptr : &shown_, next_, origin_row_, origin_column_, output_, colours_);
    // shown_ now describes the terminal as it will be once output_ has drained, which is why no
    // new frame is built before then.
    std::swap(shown_, next_);
  }
  redraw_all_ = false;
  unshown_change_ = false;
  next_frame_ = now + kFrameInterval;
  flush_output();
}

void TerminalFrontEnd::program_message(const char* text) {
  // One line of plain text: whatever would move the cursor or start an
  // escape sequence becomes a space, trailing spaces go.
  std::string line(text != nullptr ? text : "");
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  // For a line of spaces only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  if (line == message_) return;
  message_ = std::move(line);
  columns_ = rows_ = 0;  // fit the picture again at the next retrace
}

void TerminalFrontEnd::fit_to(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  // Only the local count shrinks; rows_ keeps the full height, so that the message is placed on
  // the true bottom row. With 24 rows the picture gets 23, or 46 dots.
  if (!message_.empty() && rows > 1) --rows;  // the bottom row is the message's
  // A cell is about twice as tall as wide and holds two dots, one above the
  // other: the terminal is columns x 2 rows square dots.
  const PictureRect picture = fit_picture(columns, 2 * rows);
  too_small_ = picture.width < kMinimumPictureWidth;
  if (!too_small_) {
    sampler_.resize(picture.width, picture.height);
    origin_column_ = picture.x;
    // An odd last row of dots still takes a whole cell, hence the rounding up: 39 dots need 20
    // cells, and in 24 rows that leaves 2 above.
    origin_row_ = (rows - (picture.height + 1) / 2) / 2;
  }
  redraw_all_ = true;
}

bool TerminalFrontEnd::keystroke_waiting() {
  guard_.follow_foreground();
  pollfd input{guard_.fd(), POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return false;
  if ((input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;  // no keyboard left
  // Input typed while another process group has the foreground is not ours, so it does not count.
  return (input.revents & POLLIN) != 0 && guard_.in_foreground();
}

void TerminalFrontEnd::sleep_until(std::chrono::steady_clock::time_point deadline) {
  using namespace std::chrono;
  // Sends leftover output whenever the terminal has room. Once all is out, or drawing is not
  // allowed, the base class sleeps the remaining time.
  while (!output_.empty() && guard_.drawable()) {
    const auto left = deadline - steady_clock::now();
    if (left <= steady_clock::duration::zero()) return;
    // ppoll wants whole seconds and the remainder apart: 1.5 s becomes 1 and 500,000,000 ns. The
    // time left is worked out anew each round, so a signal does not lengthen the wait.
    const auto seconds = duration_cast<std::chrono::seconds>(left);
    const timespec timeout{static_cast<time_t>(seconds.count()),
                           static_cast<long>(duration_cast<nanoseconds>(left - seconds).count())};
    pollfd output{guard_.fd(), POLLOUT, 0};
    const int ready = ppoll(&output, 1, &timeout, nullptr);
    if (ready == 0) return;  // the deadline came
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0) flush_output();
  }
  machine::FrontEnd::sleep_until(deadline);
}

// Never waits: on EAGAIN it keeps the rest, with output_written_ marking where to resume. True
// means nothing is pending, which includes output dropped after a write error.
bool TerminalFrontEnd::flush_output() {
  while (output_written_ < output_.size()) {
    const ssize_t written = write(guard_.fd(), output_.data() + output_written_, output_.size() - output_written_);
    if (written > 0) {
      output_written_ += static_cast<size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      return false;
    } else {
      break;  // the terminal is gone: drop what it cannot take
    }
  }
  drop_output();
  return true;
}

void TerminalFrontEnd::drop_output() {
  output_.clear();
  output_written_ = 0;
}

}  // namespace host
