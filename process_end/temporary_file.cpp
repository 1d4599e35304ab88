// SPDX-License-Identifier: MIT
#include "process_end/temporary_file.h"

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <signal.h>

#include "process_end/shutdown.h"
#endif

namespace process_end {

// The name as the shutdown step sees it, read inside a signal handler.
struct TemporaryFile::Removal {
  std::vector<char> name;
  std::atomic<bool> held{false};
};

namespace {

#if !defined(__EMSCRIPTEN__)
// Signals that end the process wait while a name and its file change
// together (made, renamed or removed), so none comes between the two.
using HeldOff = ShutdownSignalsHeldOff;
#else
struct HeldOff {
  HeldOff() {}
  ~HeldOff() {}
};
#endif

}  // namespace

void TemporaryFile::hold(const std::string& path) {
  HeldOff held_off;
  remove();
  path_ = path;
  removal_ = new Removal;
  removal_->name.assign(path.begin(), path.end());
  removal_->name.push_back('\0');
  removal_->held.store(true);
#if !defined(__EMSCRIPTEN__)
  ShutdownStep step{};
  step.give_back = [](void* context) {
    auto* removal = static_cast<Removal*>(context);
    if (removal->held.exchange(false)) unlink(removal->name.data());
  };
  step.context = removal_;
  step.at_exit_only = true;
  step_ = add_shutdown_step(step);
#endif
}

int TemporaryFile::create_unique(const std::string& pattern) {
  HeldOff held_off;
  hold(pattern);
  const int fd = mkstemp(removal_->name.data());
  const int number = errno;
  if (fd < 0) {
    removal_->held.store(false);
    let_go();
    errno = number;
    return -1;
  }
  path_ = removal_->name.data();
  return fd;
}

bool TemporaryFile::rename_onto(const std::string& target) {
  if (removal_ == nullptr) {
    errno = ENOENT;
    return false;
  }
  HeldOff held_off;
  if (std::rename(path_.c_str(), target.c_str()) != 0) return false;
  removal_->held.store(false);
  let_go();
  return true;
}

void TemporaryFile::remove() {
  if (removal_ == nullptr) return;
  HeldOff held_off;
  if (removal_->held.exchange(false)) unlink(removal_->name.data());
  let_go();
}

void TemporaryFile::let_go() {
#if !defined(__EMSCRIPTEN__)
  if (step_ >= 0) remove_shutdown_step(step_);  // runs the step, which finds nothing held
#endif
  step_ = -1;
  delete removal_;
  removal_ = nullptr;
  path_.clear();
}

}  // namespace process_end
