// SPDX-License-Identifier: MIT
// The headless front end's keyboard: a byte waiting on standard input.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "host/headless_front_end.h"

namespace {

// Puts `fd` on standard input until destroyed (-1: standard input closed).
class StandardInputFrom {
 public:
  explicit StandardInputFrom(int fd) : saved_(dup(STDIN_FILENO)) {
    if (fd >= 0) {
      dup2(fd, STDIN_FILENO);
    } else {
      close(STDIN_FILENO);
    }
  }
  ~StandardInputFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(HeadlessKeyboard, AByteWaitingIsAKeystrokeLeftUnread) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  host::HeadlessFrontEnd front_end;
  {
    StandardInputFrom input(pipe_fds[0]);
    EXPECT_FALSE(front_end.keystroke_waiting());
    ASSERT_EQ(write(pipe_fds[1], "\n", 1), 1);
    EXPECT_TRUE(front_end.keystroke_waiting());
    EXPECT_TRUE(front_end.keystroke_waiting());
    close(pipe_fds[1]);  // at its end, with the byte still there
    EXPECT_TRUE(front_end.keystroke_waiting());
    char byte = 0;
    EXPECT_EQ(read(STDIN_FILENO, &byte, 1), 1);
    EXPECT_EQ(byte, '\n');
    EXPECT_TRUE(front_end.keystroke_waiting());  // at its end and empty: no key can come
  }
  close(pipe_fds[0]);
}

TEST(HeadlessKeyboard, FilesDevicesAndAClosedInput) {
  host::HeadlessFrontEnd front_end;
  {
    std::FILE* file = std::fopen("headless-keyboard.txt", "w");
    std::fputs("x", file);
    std::fclose(file);
  }
  struct Case {
    const char* path;
    bool keystroke;
  };
  const Case cases[] = {{"headless-keyboard.txt", true}, {"/dev/null", true}};
  for (const Case& c : cases) {
    const int fd = open(c.path, O_RDONLY);
    ASSERT_GE(fd, 0) << c.path;
    StandardInputFrom input(fd);
    EXPECT_EQ(front_end.keystroke_waiting(), c.keystroke) << c.path;
    close(fd);
  }
  std::FILE* empty = std::fopen("headless-keyboard.txt", "w");
  std::fclose(empty);
  const int fd = open("headless-keyboard.txt", O_RDONLY);
  {
    StandardInputFrom input(fd);
    EXPECT_TRUE(front_end.keystroke_waiting()) << "empty file: at its end";
  }
  close(fd);
  std::remove("headless-keyboard.txt");
  StandardInputFrom closed(-1);
  EXPECT_TRUE(front_end.keystroke_waiting()) << "closed";
}

// On a terminal the keys are taken one by one, unechoed, as the terminal
// front end takes them: a key is a keystroke without Enter, stays there for
// the shell, and the terminal's mode comes back at the end.
TEST(HeadlessKeyboard, ATerminalIsTakenKeyByKeyAndGivenBack) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before{};
  ASSERT_EQ(tcgetattr(slave, &before), 0);
  ASSERT_TRUE(before.c_lflag & ICANON);
  {
    StandardInputFrom input(slave);
    host::HeadlessFrontEnd front_end;
    termios during{};
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    EXPECT_FALSE(during.c_lflag & ICANON);
    EXPECT_FALSE(during.c_lflag & ECHO);
    EXPECT_TRUE(during.c_lflag & ISIG);
    EXPECT_FALSE(front_end.keystroke_waiting());
    ASSERT_EQ(write(master, "x", 1), 1);
    bool seen = false;
    for (int i = 0; i < 200 && !seen; ++i) {
      seen = front_end.keystroke_waiting();
      if (!seen) poll(nullptr, 0, 10);
    }
    EXPECT_TRUE(seen) << "a key without Enter";
    EXPECT_TRUE(front_end.keystroke_waiting()) << "still there";
  }
  termios after{};
  ASSERT_EQ(tcgetattr(slave, &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
  // The key is left for whoever reads next, and was never echoed.
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  char key = 0;
  EXPECT_EQ(read(slave, &key, 1), 1);
  EXPECT_EQ(key, 'x');
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  char echoed[8];
  EXPECT_LE(read(master, echoed, sizeof echoed), 0) << "echoed";
  close(slave);
  close(master);
}

}  // namespace
