// The headless front end's keyboard: a byte waiting on standard input.

#include <gtest/gtest.h>

#include <fcntl.h>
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
  struct Case { const char* path; bool keystroke; };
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

}  // namespace
