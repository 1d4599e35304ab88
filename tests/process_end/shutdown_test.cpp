// SPDX-License-Identifier: MIT
#include "process_end/shutdown.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Steps that note their runs in a string, for the normal path.
struct Journal {
  std::string entries;
};

struct Noting {
  Journal* journal;
  char name;
};

void note_given_back(void* context) {
  auto* n = static_cast<Noting*>(context);
  n->journal->entries += n->name;
}

TEST(ShutdownRegistry, RunsLastInFirstOutAndEachStepOnce) {
  Journal journal;
  Noting a{&journal, 'a'}, b{&journal, 'b'}, c{&journal, 'c'};
  const int ia = process_end::add_shutdown_step({note_given_back, nullptr, &a});
  const int ib = process_end::add_shutdown_step({note_given_back, nullptr, &b});
  const int ic = process_end::add_shutdown_step({note_given_back, nullptr, &c});
  ASSERT_GE(ia, 0);
  ASSERT_GE(ib, 0);
  ASSERT_GE(ic, 0);

  process_end::remove_shutdown_step(ib);  // b gives back now, and only now
  EXPECT_EQ(journal.entries, "b");
  process_end::run_shutdown_steps();
  EXPECT_EQ(journal.entries, "bca");
  process_end::run_shutdown_steps();  // twice is harmless
  process_end::remove_shutdown_step(ic);
  process_end::remove_shutdown_step(ia);
  process_end::remove_shutdown_step(ia);
  process_end::remove_shutdown_step(-1);
  process_end::remove_shutdown_step(process_end::kMaxShutdownSteps);
  EXPECT_EQ(journal.entries, "bca");
}

TEST(ShutdownRegistry, RefusesStepsBeyondItsRoomAndReusesFreedRoom) {
  Journal journal;
  Noting n{&journal, 'n'};
  EXPECT_EQ(process_end::add_shutdown_step({nullptr, nullptr, &n}), -1);
  int ids[process_end::kMaxShutdownSteps];
  for (int& id : ids) {
    id = process_end::add_shutdown_step({note_given_back, nullptr, &n});
    ASSERT_GE(id, 0);
  }
  EXPECT_EQ(process_end::add_shutdown_step({note_given_back, nullptr, &n}), -1);
  for (int i = process_end::kMaxShutdownSteps - 1; i >= 0; --i) process_end::remove_shutdown_step(ids[i]);
  EXPECT_EQ(journal.entries, std::string(process_end::kMaxShutdownSteps, 'n'));
  const int again = process_end::add_shutdown_step({note_given_back, nullptr, &n});
  EXPECT_GE(again, 0);
  process_end::remove_shutdown_step(again);
}

// Steps for the signal paths: they write their name to standard error, as
// the only async-signal-safe way to report from a handler.
void say_first(void*) { (void)!write(STDERR_FILENO, "first;", 6); }
void say_second(void*) { (void)!write(STDERR_FILENO, "second;", 7); }

void register_two_and_raise(int signal_number) {
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);  // several of them dump core by default
  signal(signal_number, SIG_DFL);    // the death test's parent leaves SIGPROF ignored
  process_end::add_shutdown_step({say_first, nullptr, nullptr});
  process_end::add_shutdown_step({say_second, nullptr, nullptr});
  raise(signal_number);
  (void)!write(STDERR_FILENO, "survived;", 9);
  _exit(0);
}

class ShutdownSignals : public testing::TestWithParam<int> {
 protected:
  // A fresh process for each case: the handlers are installed once.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(ShutdownSignals, GivesBackNewestFirstThenEndsByTheSameSignal) {
  EXPECT_EXIT(register_two_and_raise(GetParam()), testing::KilledBySignal(GetParam()), "^second;first;$");
}

// A closed pipe on standard output, as under `blob | head -c1`.
void register_two_and_write_to_a_closed_pipe() {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) _exit(2);
  close(pipe_fds[0]);
  dup2(pipe_fds[1], STDOUT_FILENO);
  process_end::add_shutdown_step({say_first, nullptr, nullptr});
  process_end::add_shutdown_step({say_second, nullptr, nullptr});
  (void)!write(STDOUT_FILENO, "x", 1);
  (void)!write(STDERR_FILENO, "survived;", 9);
  _exit(0);
}

TEST_P(ShutdownSignals, AnIgnoredSignalStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(GetParam(), SIG_IGN);  // as the parent left it
        process_end::add_shutdown_step({say_first, nullptr, nullptr});
        raise(GetParam());
        (void)!write(STDERR_FILENO, "survived;", 9);
        std::exit(3);
      },
      testing::ExitedWithCode(3), "^survived;first;$");
}

// Every signal whose default action ends the process, crashes and SIGKILL
// aside.
std::vector<int> terminating_signals() {
  std::vector<int> signals = {SIGHUP,    SIGINT,  SIGQUIT, SIGTRAP,   SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                              SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

INSTANTIATE_TEST_SUITE_P(ExitSignals, ShutdownSignals, testing::ValuesIn(terminating_signals()),
                         [](const testing::TestParamInfo<int>& info) {
                           if (info.param >= SIGRTMIN) return "RTMIN_plus_" + std::to_string(info.param - SIGRTMIN);
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(ShutdownPipe, AClosedPipeOnStandardOutputGivesBackAndEndsBySigpipe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(register_two_and_write_to_a_closed_pipe(), testing::KilledBySignal(SIGPIPE), "^second;first;$");
}

// A thread that holds the shutdown signals off (as the window's program
// thread does) still ends by a write to a closed pipe, and gives back.
TEST(ShutdownPipe, AThreadHoldingSignalsOffStillEndsBySigpipe) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        process_end::ShutdownSignalsHeldOff held_off;
        register_two_and_write_to_a_closed_pipe();
      },
      testing::KilledBySignal(SIGPIPE), "^second;first;$");
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizerKeepsFaults = true;  // it keeps SIGSEGV to itself
#else
constexpr bool kSanitizerKeepsFaults = false;
#endif

TEST(ShutdownCrash, GivesBackThenTheCrashGoesOnAsBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  if (!kSanitizerKeepsFaults) {
    // Sent, and a real fault.
    EXPECT_EXIT(register_two_and_raise(SIGSEGV), testing::KilledBySignal(SIGSEGV), "^second;first;$");
    EXPECT_EXIT(
        {
          process_end::add_shutdown_step({say_first, nullptr, nullptr});
          volatile int* nowhere = nullptr;
          *nowhere = 1;
        },
        testing::KilledBySignal(SIGSEGV), "^first;$");
  }
  EXPECT_DEATH(
      {
        process_end::add_shutdown_step({say_first, nullptr, nullptr});
        std::abort();
      },
      "^first;");
}

TEST(ShutdownSignalsIgnored, AnIgnoredSignalStaysIgnoredAndExitStillGivesBack) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);  // as under nohup
        process_end::add_shutdown_step({say_first, nullptr, nullptr});
        raise(SIGHUP);
        (void)!write(STDERR_FILENO, "survived;", 9);
        std::exit(3);
      },
      testing::ExitedWithCode(3), "^survived;first;$");
}

void write_g(void* fd) { (void)!write(*static_cast<int*>(fd), "G", 1); }
void write_t(void* fd) { (void)!write(*static_cast<int*>(fd), "T", 1); }

std::string read_available(int fd) {
  std::string text;
  char buffer[64];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, n);
  return text;
}

TEST(ShutdownStop, GivesBackBeforeTheStopAndTakesAgainOnceContinued) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // One thread in this process at the fork: the child may register a step.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);  // a group with a parent outside it, so the stop is not refused
    close(pipe_fds[0]);
    static int fd = pipe_fds[1];
    process_end::add_shutdown_step({write_g, write_t, &fd});
    raise(SIGTSTP);
    (void)!write(fd, "E", 1);
    _exit(0);  // no exit hooks: only what the stop did shows
  }
  close(pipe_fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  char given_back = 0;
  ASSERT_EQ(read(pipe_fds[0], &given_back, 1), 1);
  EXPECT_EQ(given_back, 'G');
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(read_available(pipe_fds[0]), "TE");
  close(pipe_fds[0]);
}

// A step for the end of the process alone (a file to remove) is not given
// back for a stop, only when the process ends.
TEST(ShutdownStop, AStepForTheEndAloneWaitsForTheEnd) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setpgid(0, 0);
    close(pipe_fds[0]);
    static int fd = pipe_fds[1];
    process_end::ShutdownStep step{[](void* context) { (void)!write(*static_cast<int*>(context), "X", 1); }, nullptr,
                                   &fd};
    step.at_exit_only = true;
    process_end::add_shutdown_step(step);
    raise(SIGTSTP);
    (void)!write(fd, "E", 1);
    std::exit(0);  // the exit hook gives it back
  }
  close(pipe_fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(read_available(pipe_fds[0]), "EX");
  close(pipe_fds[0]);
}

}  // namespace
