// SPDX-License-Identifier: MIT
// The files blob-record leaves: each PNG whole or missing, a GIF that ends
// properly however the recording ends (all frames, a write error, a stop
// signal), frame files of an earlier run gone, folders made with their
// parents. Run as a program in folders of its own.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png_image.h"
#include "tests/support/run_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/tiny_mesh.h"

namespace {

namespace fs = std::filesystem;

using test::kTinyMesh;

// A scratch folder of the test's own (`tag` in its name), with the tiny
// mesh as blob.x.
class RecordFolder {
 public:
  explicit RecordFolder(const std::string& tag) : scratch_(tag) { std::ofstream(scratch_.file("blob.x")) << kTinyMesh; }
  const std::string& path() const { return scratch_.path(); }

 private:
  test::ScratchFolder scratch_;
};

std::set<std::string> files_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Whether libpng reads the whole file as a recorded frame.
bool whole_png(const fs::path& path) { return test::is_recorded_frame(test::read_png(path.string())); }

// The GIF's frames as giflib reads them, or an error.
struct Gif {
  std::string error;
  std::vector<std::vector<uint8_t>> frames;
};

Gif read_gif(const fs::path& path) {
  Gif result;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    result.error = GifErrorString(error);
    return result;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    result.error = GifErrorString(gif->Error);
  } else {
    for (int k = 0; k < gif->ImageCount; ++k) {
      const SavedImage& image = gif->SavedImages[k];
      result.frames.emplace_back(image.RasterBits, image.RasterBits + 320 * 200);
    }
  }
  DGifCloseFile(gif, &error);
  return result;
}

TEST(RecordFiles, FoldersAreMadeWithTheirParents) {
  const RecordFolder scratch("");
  const std::string& folder = scratch.path();
  const test::ProcessRun run =
      test::run_process(BLOB_RECORD_PATH, {"--frames", "2", "--png", "a/b/c", "--gif", "x/y/g.gif"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(files_in(fs::path(folder) / "a/b/c"), (std::set<std::string>{"frame-0001.png", "frame-0002.png"}));
  EXPECT_EQ(read_gif(fs::path(folder) / "x/y/g.gif").error, "");
}

// Only the frame files this run did not write go: other names stay.
TEST(RecordFiles, FramesOfAnEarlierRunAreRemoved) {
  const RecordFolder scratch("");
  const std::string& folder = scratch.path();
  const fs::path d = fs::path(folder) / "d";
  fs::create_directories(d);
  const std::set<std::string> others = {"frame-0002.png.bak", "notes.txt", "frame-abcd.png", "frame-12.png",
                                        "frame-0004.gif"};
  for (const char* name :
       {"frame-0001.png", "frame-0003.png", "frame-0004.png", "frame-0010.png", "frame-00001.png", "frame-12345.png"}) {
    std::ofstream(d / name) << "old";
  }
  for (const std::string& name : others) std::ofstream(d / name) << "other";
  const test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, {"--frames", "3", "--png", "d"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  std::set<std::string> expected = others;
  expected.insert({"frame-0001.png", "frame-0002.png", "frame-0003.png"});
  EXPECT_EQ(files_in(d), expected);
  for (const char* name : {"frame-0001.png", "frame-0002.png", "frame-0003.png"}) {
    EXPECT_TRUE(whole_png(d / name)) << name;
  }
}

// Files capped in size as on a full disk: the PNG that does not fit is not
// there at all, the GIF holds the frames that fitted and ends properly.
TEST(RecordFiles, AFullDiskLeavesWholeFilesOnly) {
  const RecordFolder full_scratch("-whole");
  const std::string& full_folder = full_scratch.path();
  const test::ProcessRun whole = test::run_process(BLOB_RECORD_PATH, {"--frames", "40", "--gif", "g.gif"}, full_folder);
  ASSERT_EQ(whole.status, 0) << whole.err;
  const Gif all = read_gif(fs::path(full_folder) / "g.gif");
  ASSERT_EQ(all.error, "");
  ASSERT_GT(all.frames.size(), 4u);
  const long gif_size = long(fs::file_size(fs::path(full_folder) / "g.gif"));

  const RecordFolder scratch("");
  const std::string& folder = scratch.path();
  const test::ProcessRun png =
      test::run_process(BLOB_RECORD_PATH, {"--frames", "3", "--png", "d"}, folder, -1, 60, 300);
  EXPECT_EQ(png.status, 1);
  EXPECT_NE(png.err.find("cannot write d/frame-0001.png"), std::string::npos) << png.err;
  EXPECT_EQ(files_in(fs::path(folder) / "d"), std::set<std::string>{}) << "no part of a PNG";

  const test::ProcessRun gif =
      test::run_process(BLOB_RECORD_PATH, {"--frames", "40", "--gif", "g.gif"}, folder, -1, 60, gif_size / 2);
  EXPECT_EQ(gif.status, 1);
  EXPECT_NE(gif.err.find("cannot write g.gif"), std::string::npos) << gif.err;
  const Gif part = read_gif(fs::path(folder) / "g.gif");
  ASSERT_EQ(part.error, "");
  EXPECT_GE(part.frames.size(), 1u);
  EXPECT_LT(part.frames.size(), all.frames.size());
  for (size_t k = 0; k < part.frames.size() && k < all.frames.size(); ++k) {
    EXPECT_TRUE(part.frames[k] == all.frames[k]) << "GIF frame " << k;
  }
}

// Ctrl+C or a TERM while recording: the process ends by that signal, the
// GIF reads back with the frames so far, every PNG is whole, and the frame
// names have the digits of the frame count asked for.
TEST(RecordFiles, AStopSignalLeavesAValidGifAndWholePngs) {
  for (int stop : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(stop));
    const RecordFolder scratch(std::to_string(stop));
    const std::string& folder = scratch.path();
    const fs::path d = fs::path(folder) / "d";
    const pid_t child =
        test::start_process(BLOB_RECORD_PATH, {"--frames", "1000000", "--png", "d", "--gif", "g.gif"}, folder);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!(fs::exists(d / "frame-0000005.png")) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, stop);
    const test::ProcessRun run = test::finish_process(child, folder);
    EXPECT_EQ(run.end_signal, stop) << run.err;
    const Gif gif = read_gif(fs::path(folder) / "g.gif");
    EXPECT_EQ(gif.error, "");
    EXPECT_GE(gif.frames.size(), 1u);
    const std::set<std::string> frames = files_in(d);
    EXPECT_GE(frames.size(), 5u);
    int64_t number = 0;
    for (const std::string& name : frames) {
      EXPECT_EQ(name, "frame-" + std::string(7 - std::to_string(number + 1).size(), '0') + std::to_string(number + 1) +
                          ".png");
      EXPECT_TRUE(whole_png(d / name)) << name;
      ++number;
    }
  }
}

// Every signal that ends the process, sent while the frames and the video
// are being written, and a file-size limit the video runs into: no part
// file is left and every PNG is whole. The video is the one that was there
// when the process ended at once, and a new one when a stop signal ended
// the recording first.
TEST(RecordFiles, EverySignalAndASizeLimitLeaveNoPartFile) {
  const rlimit no_core{0, 0};  // SIGQUIT's own action writes one
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
  const std::vector<std::string> arguments = {"--png", "d", "--video", "v.mp4", "--video-size", "320x240"};
  auto expect_whole_files = [](const std::string& folder) {
    EXPECT_EQ(files_in(folder), (std::set<std::string>{"blob.x", "d", "v.mp4"}));
    for (const std::string& name : files_in(fs::path(folder) / "d")) {
      EXPECT_EQ(name.rfind("frame-", 0), 0u) << name;
      EXPECT_TRUE(whole_png(fs::path(folder) / "d" / name)) << name;
    }
  };
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    SCOPED_TRACE(strsignal(signal_number));
    const bool stops = signal_number == SIGINT || signal_number == SIGTERM || signal_number == SIGHUP;
    const RecordFolder scratch(std::to_string(signal_number));
    const std::string& folder = scratch.path();
    std::ofstream(fs::path(folder) / "v.mp4") << "earlier";
    std::vector<std::string> run_arguments = {"--frames", "1000000"};
    run_arguments.insert(run_arguments.end(), arguments.begin(), arguments.end());
    const pid_t child = test::start_process(BLOB_RECORD_PATH, run_arguments, folder);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(fs::path(folder) / "d" / "frame-0000005.png") && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    kill(child, signal_number);
    const test::ProcessRun run = test::finish_process(child, folder);
    EXPECT_EQ(run.end_signal, signal_number) << run.err;
    expect_whole_files(folder);
    EXPECT_EQ(test::read_file(folder + "/v.mp4") == "earlier", !stops);
  }
  const RecordFolder scratch("size-limit");
  const std::string& folder = scratch.path();
  std::ofstream(fs::path(folder) / "v.mp4") << "earlier";
  std::vector<std::string> run_arguments = {"--frames", "300"};
  run_arguments.insert(run_arguments.end(), arguments.begin(), arguments.end());
  const test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, run_arguments, folder, -1, 60, 20000);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot write v.mp4: File too large"), std::string::npos) << run.err;
  expect_whole_files(folder);
  EXPECT_EQ(test::read_file(folder + "/v.mp4"), "earlier");
}

}  // namespace
