// SPDX-License-Identifier: MIT
// The whole program's sequence of start-up, frame and shutdown steps, seen
// from a fake PC beneath it that logs what the program asks of the hardware.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/frame_buffer.h"
#include "driver/demo.h"
#include "driver/face_order.h"
#include "machine/bus.h"
#include "machine/memory.h"
#include "raster/reflection_map.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr uint8_t kBackground = 0x5A;  // pre-filled into the frame buffer each frame

// Turns port and interrupt traffic into named steps. Runs of DAC accesses
// become one step each ("save palette", "gradient", "restore palette").
class FakePc : public machine::Bus {
 public:
  explicit FakePc(int frames_before_key) : frames_before_key_(frames_before_key) {
    previous_ = machine::attach_bus(this);
  }
  ~FakePc() override { machine::attach_bus(previous_); }

  // The steps so far, the last run of DAC accesses included.
  const std::vector<std::string>& steps() {
    end_dac_run();
    return steps_;
  }

  uint8_t in(uint16_t port) override {
    if (port == 0x3C9) {
      ++dac_reads_;
      return 0;
    }
    if (port == 0x3DA) {
      end_dac_run();
      // Alternates outside and inside the retrace, one poll each, so every
      // wait sees the bit clear once, then set.
      in_retrace_ = !in_retrace_;
      if (in_retrace_) {
        check_present();
        steps_.push_back("retrace");
      }
      return in_retrace_ ? 0x08 : 0x00;
    }
    return 0xFF;
  }

  void out(uint16_t port, uint8_t value) override {
    if (port == 0x3C7 || port == 0x3C8) {
      const char* kind = port == 0x3C7 ? "read" : "write";
      if (dac_kind_ != kind || value != dac_next_) end_dac_run();
      if (dac_first_ < 0) dac_first_ = value;
      dac_kind_ = kind;
      dac_next_ = static_cast<uint8_t>(value + 1);
      ++dac_entries_;
    } else if (port == 0x3C9) {
      ++dac_writes_;
    }
  }

  void interrupt(uint8_t vector, pc::Registers& regs) override {
    end_dac_run();
    if (vector == 0x10 && pc::high_byte(regs.ax) == 0x00) {
      steps_.push_back("mode " + std::to_string(pc::low_byte(regs.ax)));
    } else if (vector == 0x21 && pc::high_byte(regs.ax) == 0x0B) {
      if (raster::ReflectionMap[128 * 256 + 128] == 255 && !map_seen_) {
        map_seen_ = true;
        steps_.push_back("reflection map");
      }
      const bool key = frames_ >= frames_before_key_;
      steps_.push_back(key ? "key" : "no key");
      regs.ax = pc::make_word(0x0B, key ? 0xFF : 0x00);
      if (!key) {
        ++frames_;
        std::memset(display::FrameBuffer, kBackground, sizeof display::FrameBuffer);
      }
    }
  }

 private:
  void end_dac_run() {
    if (dac_entries_ == 0) return;
    std::string name =
        dac_kind_ + " dac " + std::to_string(dac_first_) + "-" + std::to_string(dac_first_ + dac_entries_ - 1);
    const int components = dac_kind_ == "read" ? dac_reads_ : dac_writes_;
    if (components != 3 * dac_entries_) name += " (bad component count)";
    steps_.push_back(name);
    dac_entries_ = dac_reads_ = dac_writes_ = 0;
    dac_first_ = -1;
  }

  // A frame was presented when the screen holds the frame and the buffer is clear.
  void check_present() {
    const uint8_t* screen = machine::linear_address(pc::kVgaWindowAddress);
    const bool cleared =
        std::all_of(std::begin(display::FrameBuffer), std::end(display::FrameBuffer), [](uint8_t b) { return b == 0; });
    if (cleared && screen[0] == kBackground) {
      steps_.push_back(screen[pc::kGraphicsBytes / 2 + 160] != kBackground ? "present (drawn)" : "present (blank)");
      std::memset(const_cast<uint8_t*>(screen), 0, pc::kGraphicsBytes);
    }
  }

  machine::Bus* previous_;
  int frames_before_key_;
  int frames_ = 0;
  std::vector<std::string> steps_;
  bool in_retrace_ = true;
  bool map_seen_ = false;
  std::string dac_kind_;
  int dac_first_ = -1;
  uint8_t dac_next_ = 0;
  int dac_entries_ = 0, dac_reads_ = 0, dac_writes_ = 0;
};

// One face in the middle of the screen, turned toward the viewer.
void write_mesh_file() {
  std::ofstream("blob.x") << "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh {\n"
                             "3;\n0.3;-0.3;0.0;,\n-0.3;-0.3;0.0;,\n0.0;0.3;0.0;;\n"
                             "1;\n3;0,1,2;;\n"
                             "MeshNormals {\n3;\n0.0;0.0;-1.0;,\n0.0;0.0;-1.0;,\n0.0;0.0;-1.0;;\n"
                             "1;\n3;0,1,2;;\n}\n}\n";
}

const std::vector<std::string> kStartUp = {"read dac 0-255", "mode 19", "write dac 1-255", "reflection map"};
const std::vector<std::string> kShutdown = {"mode 3", "retrace", "write dac 0-255"};

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Each test runs in a folder of its own: the program reads "blob.x" from the
// current folder, and tests run in parallel.
class RunDemo : public testing::Test {
 private:
  test::InScratchFolder folder_;
};

TEST_F(RunDemo, StartsUpRunsFramesUntilTheKeyAndShutsDown) {
  write_mesh_file();
  FakePc pc(2);
  driver::run_demo();
  const std::vector<std::string> frame = {"no key", "present (drawn)", "retrace"};
  EXPECT_EQ(pc.steps(), concat({kStartUp, frame, frame, {"key"}, kShutdown}));
  // The arrays are released and nothing is left pointing at them.
  EXPECT_EQ(mesh::the_mesh.vertices, nullptr);
  EXPECT_EQ(mesh::the_mesh.faces, nullptr);
  EXPECT_EQ(driver::VisibleFaceList.faces, nullptr);
}

TEST_F(RunDemo, KeyAlreadyWaitingEndsBeforeTheFirstFrame) {
  write_mesh_file();
  FakePc pc(0);
  driver::run_demo();
  EXPECT_EQ(pc.steps(), concat({kStartUp, {"key"}, kShutdown}));
}

TEST_F(RunDemo, MissingMeshStillRunsBlankFrames) {
  std::remove("blob.x");
  FakePc pc(1);
  testing::internal::CaptureStdout();
  driver::run_demo();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to open blob.x\n");
  EXPECT_EQ(pc.steps(), concat({kStartUp, {"no key", "present (blank)", "retrace", "key"}, kShutdown}));
}

}  // namespace
