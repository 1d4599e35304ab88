// SPDX-License-Identifier: MIT
// Whole-program regression: blob-record runs the demo on a mesh and the
// recorded frames are compared with committed digests of their palette and
// pixels. Any change to a pixel or a palette entry shows here.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/png_image.h"
#include "tests/support/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 300;

// FNV-1a, 64 bits.
struct Digest {
  uint64_t value = 0xcbf29ce484222325ull;
  void add(const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) value = (value ^ bytes[i]) * 0x100000001b3ull;
  }
};

using Frame = test::PngImage;

// A recorded frame, or an error when it is not one.
Frame read_frame(const fs::path& path) {
  Frame frame = test::read_png(path.string());
  if (frame.error.empty() && !test::is_recorded_frame(frame)) {
    frame.error = path.string() + " is not a 320x200 8-bit indexed picture";
  }
  return frame;
}

uint64_t digest_of(const Frame& frame) {
  Digest d;
  uint8_t count[2] = {uint8_t(frame.palette.size() / 3), uint8_t(frame.palette.size() / 3 >> 8)};
  d.add(count, 2);
  d.add(frame.palette.data(), frame.palette.size());
  d.add(frame.pixels.data(), frame.pixels.size());
  return d.value;
}

std::string frame_name(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", n);
  return name;
}

struct Expected {
  int frame;
  uint64_t digest;
};

// Runs blob-record for kFrames frames on `mesh` in `scratch` and compares the
// digests of the frames in `expected`. Returns the frames folder.
fs::path record_and_compare(const test::ScratchFolder& scratch, const std::string& name, const fs::path& mesh,
                            const std::vector<Expected>& expected) {
  const fs::path folder = scratch.path();
  fs::create_directories(folder / "frames");
  fs::copy_file(mesh, folder / "blob.x");
  const test::ProcessRun run =
      test::run_process(BLOB_RECORD_PATH, {"--frames", std::to_string(kFrames), "--png", "frames"}, folder.string());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "") << "the program reported a problem with the mesh";
  EXPECT_TRUE(fs::exists(folder / "frames" / frame_name(kFrames)));
  EXPECT_FALSE(fs::exists(folder / "frames" / frame_name(kFrames + 1)));

  bool all_match = true;
  std::string found;
  for (const Expected& e : expected) {
    Frame frame = read_frame(folder / "frames" / frame_name(e.frame));
    EXPECT_EQ(frame.error, "");
    if (!frame.error.empty()) continue;
    char line[96];
    uint64_t digest = digest_of(frame);
    std::snprintf(line, sizeof line, "      {%d, 0x%016" PRIx64 "ull},\n", e.frame, digest);
    found += line;
    if (digest != e.digest) {
      // The frame it got is kept for a person to look at, with the scratch folder.
      ADD_FAILURE() << "frame " << e.frame << " of " << name << " differs; it is in "
                    << (folder / "frames" / frame_name(e.frame)).string();
      all_match = false;
    }
  }
  EXPECT_TRUE(all_match) << "The frames recorded from " << mesh.filename().string() << " changed (kept in "
                         << folder.string()
                         << "/frames).\nIf the change is intended, look at the frames, then put these digests into the "
                            "\""
                         << name << "\" table of tests/regression/frames_test.cpp:\n"
                         << found;
  return folder / "frames";
}

int lit_pixels(const Frame& frame) {
  int lit = 0;
  for (uint8_t p : frame.pixels) lit += p != 0;
  return lit;
}

TEST(RegressionFrames, StockBlob) {
  const test::ScratchFolder scratch;
  const fs::path frames = record_and_compare(scratch, "stock", STOCK_MESH_PATH,
                                             {
                                                 {1, 0x65ce834ce7dfb6a5ull},
                                                 {150, 0x315018ccd983650cull},
                                                 {kFrames, 0xc40786350948aeccull},
                                             });
  // The blob is on the screen in every frame, and never touches its edges.
  int dark_frames = 0, edge_frames = 0;
  for (int n = 1; n <= kFrames; ++n) {
    Frame frame = read_frame(frames / frame_name(n));
    if (!frame.error.empty()) continue;
    dark_frames += lit_pixels(frame) < 5000;
    bool edge = false;
    for (int x = 0; x < 320; ++x) edge |= frame.pixels[x] != 0 || frame.pixels[199 * 320 + x] != 0;
    for (int y = 0; y < 200; ++y) edge |= frame.pixels[y * 320] != 0 || frame.pixels[y * 320 + 319] != 0;
    edge_frames += edge;
  }
  EXPECT_EQ(dark_frames, 0);
  EXPECT_EQ(edge_frames, 0);
}

TEST(RegressionFrames, Octahedron) {
  const test::ScratchFolder scratch;
  record_and_compare(scratch, "octahedron", fs::path(FIXTURE_DIR) / "octahedron.x",
                     {
                         {1, 0x99e40f0b590f86e8ull},
                         {150, 0x979e612c1c2fedf8ull},
                         {kFrames, 0x7215d85d813190d3ull},
                     });
}

// A flat star whose corners reach off the screen and, as it turns, behind the
// eye, and a small octahedron that starts off the right edge.
TEST(RegressionFrames, MeshReachingOffScreenAndBehindTheEye) {
  const test::ScratchFolder scratch;
  record_and_compare(scratch, "reach", fs::path(FIXTURE_DIR) / "reach.x",
                     {
                         {1, 0xf0968e1e0dab77fbull},
                         {150, 0xf7ce832f9851857eull},
                         {kFrames, 0x704837b6fa748a6cull},
                     });
}

// A blob of 10,580 faces, above the size from which the frame on several
// threads is drawn in keyed pictures: the same frames on one thread and on
// several (the test runs under each BLOB_THREADS).
TEST(RegressionFrames, BlobDrawnInKeyedPictures) {
  const test::ScratchFolder made_in, scratch;
  const std::string mesh = made_in.file("blob.x");
  const test::ProcessRun made =
      test::run_process(BLOBGEN_PATH, {"--triangles", "10000", "--output", mesh}, made_in.path());
  ASSERT_EQ(made.status, 0) << made.err;
  record_and_compare(scratch, "blob-10k", mesh,
                     {
                         {1, 0x8e72a79aa28e978eull},
                         {150, 0xe002a5b52d6e57aaull},
                         {kFrames, 0x015e4d543357fa72ull},
                     });
}

}  // namespace
