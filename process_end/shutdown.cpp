// SPDX-License-Identifier: MIT
#include "process_end/shutdown.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <mutex>

namespace process_end {
namespace {

// A slot's life: free -> held -> (given back | stopped -> held ...) -> free.
// Whoever moves a slot to busy owns it until it stores the next state, so a
// handler and the normal path never run the same step at once.
enum SlotState : int { kFree, kHeld, kGivenBack, kStopped, kBusy };

struct Slot {
  std::atomic<int> state{kFree};
  ShutdownStep step{};  // written only while free and at or above g_top
};

static_assert(std::atomic<int>::is_always_lock_free, "handlers read the slots");

Slot g_slots[kMaxShutdownSteps];
std::atomic<int> g_top{0};   // every slot from here up is free
std::mutex g_registry_lock;  // orders add and remove between threads; never taken by a handler
std::once_flag g_handlers_installed;

// Every signal whose default action ends the process, crashes aside; the
// real-time ones (SIGRTMIN to SIGRTMAX) are added at run time.
constexpr int kExitSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,   SIGALRM, SIGVTALRM,
                                SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,  SIGTRAP, SIGPWR,  SIGSTKFLT, SIGIO};
// Of those, the ones the kernel sends to the thread whose own act raised
// them (a write to a closed pipe, past the file size limit, a trap): never
// held off, as a thread that cannot take them would fail on without them,
// or be killed without the steps.
constexpr int kThreadSignals[] = {SIGPIPE, SIGXFSZ, SIGSYS, SIGTRAP};
// A crash is a way out too; whoever handled these before (a sanitizer, or
// the default action) still gets them after the steps have run.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_before_crash[std::size(kCrashSignals)];

template <typename Function>
void for_each_exit_signal(Function function) {
  for (int signal_number : kExitSignals) function(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) function(signal_number);
}

bool sent_to_a_thread(int signal_number) {
  for (int thread_signal : kThreadSignals) {
    if (signal_number == thread_signal) return true;
  }
  return false;
}

bool claim(Slot& slot, int from) { return slot.state.compare_exchange_strong(from, kBusy); }

// Gives back every held step, newest first, leaving each in `new_state`;
// for a stop, only the steps that are not at_exit_only.
void give_back_all(int new_state) {
  for (int i = g_top.load() - 1; i >= 0; --i) {
    Slot& slot = g_slots[i];
    if (new_state == kStopped && slot.state.load() == kHeld && slot.step.at_exit_only) continue;
    if (claim(slot, kHeld)) {
      slot.step.give_back(slot.step.context);
      slot.state.store(new_state);
    }
  }
}

// Takes again, oldest first, every step given back for a stop; steps still
// held are taken again too, as after SIGSTOP whatever was set may be gone.
void take_all_again() {
  const int top = g_top.load();
  for (int i = 0; i < top; ++i) {
    Slot& slot = g_slots[i];
    if (claim(slot, kStopped) || claim(slot, kHeld)) {
      if (slot.step.take_again != nullptr) slot.step.take_again(slot.step.context);
      slot.state.store(kHeld);
    }
  }
}

// The signals held off while a step changes, and while a handler runs.
sigset_t handled_signals() {
  sigset_t set;
  sigemptyset(&set);
  for_each_exit_signal([&](int signal_number) {
    if (!sent_to_a_thread(signal_number)) sigaddset(&set, signal_number);
  });
  sigaddset(&set, SIGTSTP);
  sigaddset(&set, SIGCONT);
  return set;
}

void set_disposition(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = handled_signals();  // one handler at a time
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

void unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void block(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Everything given back, then the signal's own default action, so the
// parent sees the process end by that signal.
void on_exit_signal(int signal_number) {
  give_back_all(kGivenBack);
  set_disposition(signal_number, SIG_DFL);
  unblock(signal_number);
  raise(signal_number);
  _exit(128 + signal_number);
}

void on_crash_signal(int signal_number, siginfo_t* info, void*) {
  give_back_all(kGivenBack);
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) {
    if (kCrashSignals[i] == signal_number) sigaction(signal_number, &g_before_crash[i], nullptr);
  }
  // A fault comes back when the faulting instruction runs again on return;
  // a signal that was sent must be sent again.
  if (info == nullptr || info->si_code <= 0) {
    unblock(signal_number);
    raise(signal_number);
  }
}

void on_stop_signal(int) {
  const int saved_errno = errno;
  give_back_all(kStopped);
  set_disposition(SIGTSTP, SIG_DFL);
  unblock(SIGTSTP);
  raise(SIGTSTP);  // the process stops here until SIGCONT
  block(SIGTSTP);
  set_disposition(SIGTSTP, on_stop_signal);
  // The SIGCONT that ended the stop waits for this handler to return and
  // takes everything again; without one (the stop was refused, as in an
  // orphaned process group) do it here.
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGCONT) != 1) take_all_again();
  errno = saved_errno;
}

void on_continue_signal(int) {
  const int saved_errno = errno;
  take_all_again();
  errno = saved_errno;
}

void install_unless_ignored(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  sigaction(signal_number, nullptr, &current);
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN) return;
  set_disposition(signal_number, handler);
}

void run_shutdown_steps_at_exit() { run_shutdown_steps(); }

void install_crash_handler(size_t i) {
  struct sigaction action {};
  action.sa_sigaction = on_crash_signal;
  action.sa_mask = handled_signals();
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;  // a stack overflow needs the alternate stack, if any
  sigaction(kCrashSignals[i], &action, &g_before_crash[i]);
}

void install_handlers() {
  for_each_exit_signal([](int signal_number) { install_unless_ignored(signal_number, on_exit_signal); });
  for (size_t i = 0; i < std::size(kCrashSignals); ++i) install_crash_handler(i);
  install_unless_ignored(SIGTSTP, on_stop_signal);
  set_disposition(SIGCONT, on_continue_signal);
  std::atexit(run_shutdown_steps_at_exit);
}

}  // namespace

ShutdownSignalsHeldOff::ShutdownSignalsHeldOff() {
  sigset_t set = handled_signals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

ShutdownSignalsHeldOff::~ShutdownSignalsHeldOff() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

void install_shutdown_handlers() { std::call_once(g_handlers_installed, install_handlers); }

int add_shutdown_step(const ShutdownStep& step) {
  if (step.give_back == nullptr) return -1;
  install_shutdown_handlers();
  ShutdownSignalsHeldOff held_off;
  std::lock_guard lock(g_registry_lock);
  const int top = g_top.load();
  if (top >= kMaxShutdownSteps) return -1;
  Slot& slot = g_slots[top];
  slot.step = step;
  slot.state.store(kHeld);
  g_top.store(top + 1);
  return top;
}

void remove_shutdown_step(int id) {
  if (id < 0 || id >= kMaxShutdownSteps) return;
  ShutdownSignalsHeldOff held_off;
  std::lock_guard lock(g_registry_lock);
  Slot& slot = g_slots[id];
  if (claim(slot, kHeld)) {
    slot.step.give_back(slot.step.context);
  } else if (!claim(slot, kGivenBack) && !claim(slot, kStopped)) {
    return;  // already free
  }
  slot.state.store(kFree);
  int top = g_top.load();
  while (top > 0 && g_slots[top - 1].state.load() == kFree) --top;
  g_top.store(top);
}

void run_shutdown_steps() {
  ShutdownSignalsHeldOff held_off;
  give_back_all(kGivenBack);
}

}  // namespace process_end
