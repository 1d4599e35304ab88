// SPDX-License-Identifier: MIT
#include "host/terminal/terminal_front_end.h"

#include "host/terminal/half_block_picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <vector>

namespace {

// A pseudo-terminal: the front end draws on its slave side, the test reads
// what arrives at the master side, as a terminal emulator would.
class Pty {
 public:
  Pty(int columns = 80, int rows = 24) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    int slave = -1;
    char name[128];
    if (openpty(&master_, &slave, name, nullptr, &size) != 0) return;
    close(slave);
    slave_name_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    inspector_ = open_slave();  // kept open so the slave never hangs up
  }
  ~Pty() {
    if (inspector_ >= 0) close(inspector_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return master_ >= 0 && inspector_ >= 0; }

  // A new open file on the slave side, as the front end opens /dev/tty.
  int open_slave() const { return open(slave_name_.c_str(), O_RDWR | O_NOCTTY); }

  termios mode() const {
    termios t{};
    tcgetattr(inspector_, &t);
    return t;
  }

  void resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }

  // Everything the slave side wrote, waiting until nothing more comes for
  // `quiet_milliseconds` (the pty hands bytes over asynchronously).
  std::string received(int quiet_milliseconds = 200) {
    std::string text;
    char buffer[65536];
    for (;;) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, quiet_milliseconds) <= 0) return text;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) return text;
      text.append(buffer, n);
    }
  }

  void type(const char* keys) { (void)!write(master_, keys, strlen(keys)); }

  // Reads what is waiting for a reader of the slave side.
  std::string waiting_input() {
    fcntl(inspector_, F_SETFL, fcntl(inspector_, F_GETFL) | O_NONBLOCK);
    pollfd ready{inspector_, POLLIN, 0};
    if (poll(&ready, 1, 2000) <= 0) return "";
    char buffer[16];
    const ssize_t n = read(inspector_, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, n) : "";
  }

 private:
  int master_ = -1;
  int inspector_ = -1;
  std::string slave_name_;
};

struct Screen {
  std::array<uint8_t, 320 * 200> pixels{};
  std::array<uint8_t, 768> palette{};
  Screen() {
    palette[3 * 1 + 2] = 63;  // 1: blue
    palette[3 * 2] = 63;      // 2: red
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) pixels[y * 320 + x] = y < 96 ? 1 : 2;
  }
  machine::ScreenImage image() const { return {0x13, pixels.data(), palette.data()}; }
};

// The front end on `pty`, in graphics mode, having drawn `screen` once.
struct DrawnOnce {
  Screen screen;
  host::TerminalFrontEnd front_end;
  explicit DrawnOnce(const Pty& pty) : front_end(pty.open_slave()) {
    front_end.mode_changed(0x13);
    front_end.vertical_retrace(screen.image(), true);
  }
};

constexpr char kAlternateScreen[] = "\x1b[?1049h";
constexpr char kCursorHidden[] = "\x1b[?25l";
constexpr char kUsersScreenBack[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kHalfBlock[] = "\xE2\x96\x80";
constexpr char kLowerHalfBlock[] = "\xE2\x96\x84";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

size_t count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

void expect_same_mode(const termios& a, const termios& b) {
  EXPECT_EQ(a.c_lflag, b.c_lflag);
  EXPECT_EQ(a.c_iflag, b.c_iflag);
  EXPECT_EQ(a.c_oflag, b.c_oflag);
  EXPECT_EQ(a.c_cflag, b.c_cflag);
  EXPECT_EQ(a.c_cc[VMIN], b.c_cc[VMIN]);
  EXPECT_EQ(a.c_cc[VTIME], b.c_cc[VTIME]);
}

TEST(TerminalFrontEnd, TakesKeyByKeyInputWithoutEchoAndGivesTheModeBack) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  const termios before = pty.mode();
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    host::TerminalFrontEnd front_end(pty.open_slave());
    const termios during = pty.mode();
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    EXPECT_TRUE(during.c_lflag & ISIG);  // Ctrl+C and Ctrl+Z still signal
    EXPECT_EQ(during.c_cc[VMIN], 1);
  }
  expect_same_mode(pty.mode(), before);
  EXPECT_EQ(pty.received(), "");  // never in graphics mode: the screen untouched
}

TEST(TerminalFrontEnd, DrawsHalfBlocksOnTheAlternateScreenOnlyInGraphicsMode) {
  Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  DrawnOnce drawn(pty);
  auto& [screen, front_end] = drawn;
  const std::string first = pty.received();
  EXPECT_TRUE(contains(first, kAlternateScreen));
  EXPECT_TRUE(contains(first, kCursorHidden));
  // 100 x 30 cells are 100 x 60 dots: a picture of 80 x 60 dots, 80 columns
  // of 30 cells from column 11 (1-based) on. Blue above red, meeting between
  // the dots of cell row 15, which holds half blocks (lower ones: red in
  // front on the blue background already set); the other rows hold spaces on
  // one colour.
  EXPECT_TRUE(contains(first, "\x1b[1;11H\x1b[48;2;0;0;255m "));
  EXPECT_TRUE(contains(first, "\x1b[15;11H\x1b[38;2;255;0;0m" + std::string(kLowerHalfBlock)));
  EXPECT_EQ(count(first, kLowerHalfBlock), 80u);
  EXPECT_TRUE(contains(first, "\x1b[30;11H"));
  EXPECT_FALSE(contains(first, "\x1b[31;"));
  EXPECT_EQ(count(first, " ") + count(first, kLowerHalfBlock), 80u * 30u);

  front_end.vertical_retrace(screen.image(), false);
  front_end.vertical_retrace(screen.image(), true);  // the same picture again
  EXPECT_EQ(pty.received(), "");

  screen.pixels[0] = 2;  // one pixel: one cell
  front_end.sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
  front_end.vertical_retrace(screen.image(), true);
  EXPECT_EQ(pty.received(), "\x1b[1;11H\x1b[38;2;21;0;234;48;2;0;0;255m" + std::string(kHalfBlock));

  front_end.mode_changed(0x03);
  EXPECT_EQ(pty.received(), kUsersScreenBack);
  front_end.vertical_retrace({0x03, screen.pixels.data(), screen.palette.data()}, true);
  EXPECT_EQ(pty.received(), "");
}

// The reader's message is on the bottom row, on one line, and the picture
// fits in the rows above it: it is never drawn over the message.
TEST(TerminalFrontEnd, TheProgramsMessageIsOnTheBottomRowUnderThePicture) {
  struct Case {
    bool before_the_picture;  // written before graphics mode, as the reader does
    const char* message;
    const char* shown;
  };
  const Case cases[] = {
      {true, "Unable to open scan.x\n", "Unable to open scan.x"},
      {false, "Invalid object!\n", "Invalid object!"},
      {true, "Unable to open a\x1b[2Jb\x07.x\n", "Unable to open a [2Jb .x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Pty pty(100, 30);
    ASSERT_TRUE(pty.ok());
    Screen screen;
    host::TerminalFrontEnd front_end(pty.open_slave());
    if (c.before_the_picture) front_end.program_message(c.message);
    front_end.mode_changed(0x13);
    front_end.vertical_retrace(screen.image(), true);
    if (!c.before_the_picture) {
      pty.received();
      front_end.program_message(c.message);
      front_end.vertical_retrace(screen.image(), false);
    }
    const std::string drawn = pty.received();
    EXPECT_TRUE(contains(drawn, "\x1b[30;1H" + std::string(c.shown) + "\x1b[")) << drawn.substr(0, 200);
    EXPECT_EQ(count(drawn, "\x1b[30;"), 1u) << "nothing of the picture on the message's row";
    EXPECT_FALSE(contains(drawn, "a\x1b") || contains(drawn, "\x07")) << "control characters sent";
    // 100 x 29 cells are 100 x 58 dots: a picture of 77 x 58 dots from
    // column 12, on rows 1 to 29.
    EXPECT_TRUE(contains(drawn, "\x1b[1;12H"));
    EXPECT_TRUE(contains(drawn, "\x1b[29;12H"));
  }
}

TEST(TerminalFrontEnd, SeesTheKeystrokeWithoutReadingIt) {
  Pty pty;
  ASSERT_TRUE(pty.ok());
  {
    host::TerminalFrontEnd front_end(pty.open_slave());
    EXPECT_FALSE(front_end.keystroke_waiting());
    pty.type("x");
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!front_end.keystroke_waiting() && std::chrono::steady_clock::now() < give_up) {
      front_end.sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(front_end.keystroke_waiting());
    EXPECT_TRUE(front_end.keystroke_waiting());  // still there
  }
  EXPECT_EQ(pty.waiting_input(), "x");  // for the shell, after the program
}

TEST(TerminalFrontEnd, SaysWhenTheTerminalIsTooSmallAndFollowsItsSize) {
  Pty pty(12, 4);
  ASSERT_TRUE(pty.ok());
  DrawnOnce drawn(pty);
  auto& [screen, front_end] = drawn;
  const std::string small = pty.received();
  EXPECT_TRUE(contains(small, "\x1b[1;1HTerminal to"));
  EXPECT_FALSE(contains(small, kHalfBlock));

  pty.resize(40, 15);
  front_end.vertical_retrace(screen.image(), false);  // the same picture, a new size
  const std::string fitted = pty.received();
  EXPECT_TRUE(contains(fitted, "\x1b[2J"));
  EXPECT_TRUE(contains(fitted, kHalfBlock));
  EXPECT_EQ(count(fitted, " ") + count(fitted, kHalfBlock), 40u * 15u);
}

TEST(TerminalFrontEnd, NeverWaitsForATerminalThatDoesNotRead) {
  Pty pty(250, 80);
  ASSERT_TRUE(pty.ok());
  Screen screen;
  host::TerminalFrontEnd front_end(pty.open_slave());
  front_end.mode_changed(0x13);
  // Every frame changes every cell while nobody reads the master side: the
  // pty's buffer fills long before the end. Were a write to wait, this would
  // never finish.
  for (int frame = 0; frame < 300; ++frame) {
    for (int i = 0; i < 768; ++i) screen.palette[i] = static_cast<uint8_t>((i + frame) % 64);
    front_end.vertical_retrace(screen.image(), true);
    front_end.sleep_until(std::chrono::steady_clock::now() + std::chrono::microseconds(100));
  }
  // Once the terminal reads again, it catches up and the newest picture
  // comes through: red turned to a colour of its own.
  screen.palette[6] = 1;
  screen.palette[7] = 2;
  screen.palette[8] = 3;
  std::string caught_up;
  for (int frame = 0; frame < 1000 && !contains(caught_up, "48;2;4;8;12m"); ++frame) {
    front_end.vertical_retrace(screen.image(), frame == 0);
    front_end.sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(5));
    caught_up += pty.received(1);
  }
  EXPECT_TRUE(contains(caught_up, "48;2;4;8;12m"));
}

// Just enough of a truecolour terminal to replay what the front end sends:
// cursor moves, colours, clearing, spaces and upper and lower half blocks.
class CellScreen {
 public:
  CellScreen(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {}

  void feed(const std::string& bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        size_t end = i + 2;
        while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
        control(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end + 1;
      } else if (bytes.compare(i, 3, "\xE2\x96\x80") == 0) {
        put({foreground_, background_});
        i += 3;
      } else if (bytes.compare(i, 3, "\xE2\x96\x84") == 0) {
        put({background_, foreground_});
        i += 3;
      } else {
        if (bytes[i] == ' ') put({background_, background_});
        ++i;
      }
    }
  }

  const host::HalfBlockCell& at(int row, int column) const { return cells_[row * columns_ + column]; }

 private:
  void control(const std::string& parameters, char final) {
    std::vector<int> p;
    for (size_t at = 0; at <= parameters.size();) {
      const size_t next = std::min(parameters.find(';', at), parameters.size());
      p.push_back(parameters[at] == '?' ? -1 : std::atoi(parameters.c_str() + at));
      at = next + 1;
    }
    if (final == 'H') {
      row_ = p[0] - 1;
      column_ = p.size() > 1 ? p[1] - 1 : 0;
    } else if (final == 'C') {
      column_ += parameters.empty() ? 1 : p[0];
    } else if (final == 'J') {
      std::fill(cells_.begin(), cells_.end(), host::HalfBlockCell{});
    } else if (final == 'm') {
      for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == 0) foreground_ = background_ = {};
        if ((p[i] == 38 || p[i] == 48) && i + 4 < p.size() + 0 && p[i + 1] == 2) {
          const host::Rgb c{static_cast<uint8_t>(p[i + 2]), static_cast<uint8_t>(p[i + 3]),
                            static_cast<uint8_t>(p[i + 4])};
          (p[i] == 38 ? foreground_ : background_) = c;
          i += 4;
        }
      }
    }
  }

  void put(const host::HalfBlockCell& cell) {
    if (row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_) cells_[row_ * columns_ + column_] = cell;
    ++column_;
  }

  int columns_, rows_;
  std::vector<host::HalfBlockCell> cells_;
  int row_ = 0, column_ = 0;
  host::Rgb foreground_{}, background_{};
};

TEST(TerminalFrontEnd, AfterManyChangesAndSkippedFramesTheTerminalShowsTheLastPicture) {
  Pty pty(60, 20);
  ASSERT_TRUE(pty.ok());
  std::string received;  // all of it, replayed at the end
  Screen screen;
  for (int i = 0; i < 768; ++i) screen.palette[i] = static_cast<uint8_t>(i * 7 % 64);
  std::mt19937 random(6);
  {
    host::TerminalFrontEnd front_end(pty.open_slave());
    front_end.mode_changed(0x13);
    for (int frame = 0; frame < 200; ++frame) {
      // A few rectangles of new colour a frame; the palette moves now and then.
      for (int n = 0; n < 3; ++n) {
        const int x = random() % 320, y = random() % 200, w = random() % 80, h = random() % 60;
        const uint8_t colour = static_cast<uint8_t>(random());
        for (int r = y; r < std::min(200, y + h); ++r)
          for (int c = x; c < std::min(320, x + w); ++c) screen.pixels[r * 320 + c] = colour;
      }
      if (frame % 17 == 0) screen.palette[random() % 768] = static_cast<uint8_t>(random() % 64);
      // At the end every cell changes while the terminal reads nothing: the
      // last changed frames are skipped.
      if (frame >= 190) std::rotate(screen.palette.begin(), screen.palette.begin() + 3, screen.palette.end());
      front_end.vertical_retrace(screen.image(), true);
      front_end.sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
      // The terminal reads in bursts, now and then falling behind.
      if (frame % 10 < 6 && frame < 190) received += pty.received(0);
    }
    // Then it keeps up; the newest picture must get through in the end.
    for (int frame = 0; frame < 50; ++frame) {
      front_end.vertical_retrace(screen.image(), false);
      front_end.sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
      received += pty.received(0);
    }
    received += pty.received();
  }
  CellScreen terminal(60, 20);
  terminal.feed(received);
  // 60 x 20 cells are 60 x 40 dots: a picture of 53 x 40 dots from column 4.
  host::HalfBlockSampler sampler;
  sampler.resize(53, 40);
  host::CellGrid expected;
  sampler.sample(screen.image(), expected);
  int wrong = 0;
  for (int row = 0; row < 20; ++row)
    for (int column = 0; column < 53; ++column)
      if (!(terminal.at(row, column + 3) == expected.cells[row * 53 + column])) ++wrong;
  EXPECT_EQ(wrong, 0);
}

// Runs `body` in a child process with its own process group (so a stop is
// not refused) and returns its wait status once it ends; `while_stopped`
// runs while the child is stopped, after which it is continued. The test's
// process must have one thread at the fork: the child runs library code.
template <typename Body, typename WhileStopped>
int run_in_child(Body body, WhileStopped while_stopped) {
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    body();
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) {
    while_stopped();
    kill(child, SIGCONT);
  }
  return status;
}

TEST(TerminalFrontEnd, AStopGivesTheTerminalBackAndTheResumeRedrawsEverything) {
  Pty pty(40, 15);
  ASSERT_TRUE(pty.ok());
  const termios before = pty.mode();
  std::string at_stop, after;
  bool mode_restored_at_stop = false;
  const int status = run_in_child(
      [&] {
        DrawnOnce drawn(pty);
        raise(SIGTSTP);                                                 // as Ctrl+Z does
        drawn.front_end.vertical_retrace(drawn.screen.image(), false);  // the same picture
        drawn.front_end.mode_changed(0x03);
      },
      [&] {
        at_stop = pty.received();
        const termios stopped = pty.mode();
        mode_restored_at_stop = stopped.c_lflag == before.c_lflag;
      });
  after = pty.received();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_TRUE(mode_restored_at_stop);
  EXPECT_TRUE(at_stop.ends_with(kUsersScreenBack));
  EXPECT_TRUE(after.starts_with(kAlternateScreen));
  EXPECT_EQ(count(after, " ") + count(after, kHalfBlock), 40u * 15u);  // all drawn anew
  EXPECT_TRUE(after.ends_with(kUsersScreenBack));
  expect_same_mode(pty.mode(), before);
}

class TerminalFrontEndSignal : public testing::TestWithParam<int> {};

TEST_P(TerminalFrontEndSignal, GivesTheTerminalBackAndEndsByTheSignal) {
  Pty pty(40, 15);
  ASSERT_TRUE(pty.ok());
  const termios before = pty.mode();
  const int status = run_in_child(
      [&] {
        DrawnOnce drawn(pty);
        raise(GetParam());
      },
      [] {});
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  EXPECT_EQ(WTERMSIG(status), GetParam());
  EXPECT_TRUE(pty.received().ends_with(kUsersScreenBack));
  expect_same_mode(pty.mode(), before);
}

INSTANTIATE_TEST_SUITE_P(ExitSignals, TerminalFrontEndSignal, testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
