// SPDX-License-Identifier: MIT
#pragma once
// What is given back to this computer however the process ends: a
// normal return, exit(), any signal whose default action ends the process
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, the
// real-time signals and the rest), a crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT); and around a stop (Ctrl+Z), given back before it and taken again
// after it.
//
// Steps run last registered first. Exit signals run the steps in the handler
// and then end the process with the same signal, so the parent sees how it
// ended; a crash then goes on to whoever handled it before. Exit signals
// that were ignored when the first step was registered (as under nohup)
// stay ignored.

#include <signal.h>

namespace process_end {

// One thing the host took (a terminal mode, a screen). Both functions may
// run inside a signal handler: async-signal-safe work only (no locks, no
// allocation, no stdio), and each must be safe to run twice in a row.
struct ShutdownStep {
  void (*give_back)(void* context);   // at exit, and before a stop
  void (*take_again)(void* context);  // after a stop; may be null
  void* context;
  bool at_exit_only = false;  // not given back for a stop (a file to remove, say)
};

// Room for this many steps at once.
constexpr int kMaxShutdownSteps = 16;

// Registers `step` to run before every step registered earlier and returns
// its id, or -1 when the registry is full. The first registration installs
// the signal handlers and an atexit hook.
int add_shutdown_step(const ShutdownStep& step);

// Installs the signal handlers and the atexit hook now, as the first
// add_shutdown_step would. A program that handles some of the exit signals
// its own way sets its handlers after this call: they then stay its own.
void install_shutdown_handlers();

// Gives step `id` back now, unless it already was, and forgets it.
void remove_shutdown_step(int id);

// Gives back every registered step that still holds something, last
// registered first. Safe to call twice and from a signal handler.
void run_shutdown_steps();

// While alive, keeps the shutdown signals off the calling thread (they wait,
// they are not lost), so the thread can change what a step gives back
// without a handler seeing it half done. Signals the thread raises by its
// own act (SIGPIPE, SIGXFSZ, SIGSYS, SIGTRAP) still come through.
// This holds them off the whole process only because no other thread takes
// them: the jobs' helper threads start with every signal blocked
// (jobs/thread_pool.h), and the window's thread that runs the program holds
// them off with this class for its whole life.
class ShutdownSignalsHeldOff {
 public:
  ShutdownSignalsHeldOff();
  ~ShutdownSignalsHeldOff();
  ShutdownSignalsHeldOff(const ShutdownSignalsHeldOff&) = delete;
  ShutdownSignalsHeldOff& operator=(const ShutdownSignalsHeldOff&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace process_end
