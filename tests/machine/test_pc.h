// SPDX-License-Identifier: MIT
#pragma once
// A stand-in PC on a front end that logs what the PC hands it, attached as
// the bus for the lifetime of a test.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "machine/bus.h"
#include "machine/front_end.h"
#include "machine/pc.h"

namespace test {

class LoggingFrontEnd : public machine::FrontEnd {
 public:
  struct Retrace {
    machine::DotTicks time;  // the PC's clock when the image came
    bool changed;
    int mode;
    uint8_t first_pixel;
    uint8_t entry_255_red;
  };

  const machine::Pc* pc = nullptr;  // set by TestPc
  bool key = false;
  std::vector<Retrace> retraces;
  std::vector<int> modes;
  std::vector<std::chrono::steady_clock::time_point> sleeps;

  void mode_changed(int mode) override { modes.push_back(mode); }
  void vertical_retrace(const machine::ScreenImage& image, bool changed) override {
    retraces.push_back({pc ? pc->now() : -1, changed, image.mode, image.pixels[0], image.palette[3 * 255]});
  }
  bool keystroke_waiting() override { return key; }
  void sleep_until(std::chrono::steady_clock::time_point deadline) override {
    sleeps.push_back(deadline);
    FrontEnd::sleep_until(deadline);
  }
};

// A PC on a LoggingFrontEnd, attached as the bus until destroyed.
class TestPc {
 public:
  explicit TestPc(machine::Clock clock = machine::Clock::virtual_time)
      : pc_(std::make_unique<machine::Pc>(front_end, clock)) {
    front_end.pc = pc_.get();
    previous_ = machine::attach_bus(pc_.get());
  }
  ~TestPc() { machine::attach_bus(previous_); }

  machine::Pc& operator*() { return *pc_; }
  machine::Pc* operator->() { return pc_.get(); }

  LoggingFrontEnd front_end;

 private:
  std::unique_ptr<machine::Pc> pc_;
  machine::Bus* previous_;
};

}  // namespace test
