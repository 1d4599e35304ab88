// SPDX-License-Identifier: MIT
// The recorder's progress line: on a terminal only, once the recording has
// taken a moment, rewritten in place and cleared at the end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "tools/record/progress_line.h"

namespace {

using namespace std::chrono_literals;

// What the terminal's other end has received so far.
std::string received(int master) {
  std::string text;
  char bytes[256];
  for (ssize_t n; (n = read(master, bytes, sizeof bytes)) > 0;) text.append(bytes, n);
  return text;
}

TEST(ProgressLine, ShownOnATerminalAfterItsDelayThenCleared) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  ASSERT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);
  {
    record::ProgressLine line(slave, 400, 50ms, 0ms);
    line.update(1);  // before the delay: nothing
    EXPECT_EQ(received(master), "");
    std::this_thread::sleep_for(60ms);
    line.update(100);
    line.update(400);
    line.finish();
    EXPECT_EQ(received(master),
              "\r\033[Kblob-record: frame 100 of 400 (25%)\r\033[Kblob-record: frame 400 of 400 (100%)\r\033[K");
  }
  close(master);
  close(slave);
}

TEST(ProgressLine, NothingWhereThereIsNoTerminal) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_EQ(fcntl(pipe_ends[0], F_SETFL, O_NONBLOCK), 0);
  record::ProgressLine line(pipe_ends[1], 10, 0ms, 0ms);
  line.update(5);
  line.finish();
  EXPECT_EQ(received(pipe_ends[0]), "");
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

TEST(ProgressLine, Text) {
  EXPECT_EQ(record::progress_text(0, 70), "blob-record: frame 0 of 70 (0%)");
  EXPECT_EQ(record::progress_text(2147483647, 2147483647), "blob-record: frame 2147483647 of 2147483647 (100%)");
}

}  // namespace
