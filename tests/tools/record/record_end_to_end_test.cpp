// SPDX-License-Identifier: MIT
// blob-record and headless blob run as programs in folders of their own:
// the files they write read back with libpng and giflib.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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
#include "tools/record/gif_timing.h"

namespace {

namespace fs = std::filesystem;

using test::kTinyMesh;

// A scratch folder of the test's own, holding `mesh` as blob.x if given.
class RecordFolder {
 public:
  // With a null mesh the folder starts empty, so a program that looks for blob.x in it finds none.
  // The stream is a temporary, closed at the end of its statement, so the mesh is complete on disk
  // before a test starts a process.
  explicit RecordFolder(const char* mesh) {
    if (mesh != nullptr) std::ofstream(scratch_.file("blob.x")) << mesh;
  }
  const std::string& path() const { return scratch_.path(); }

 private:
  test::ScratchFolder scratch_;
};

// Lists the names directly inside the folder, files and folders alike, without descending. The set
// makes comparisons independent of directory order. A missing folder makes the iterator throw,
// which fails the test.
std::set<std::string> files_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// The widened gradient as the PNG palette must hold it: (v << 2) | (v >> 4).
std::vector<uint8_t> expected_palette() {
  // Repeating the top two bits at the bottom maps the 6-bit range onto the full 8-bit one: 0 stays
  // 0, 32 gives 128 | 2 = 130, and 63 gives 252 | 3 = 255.
  auto widen = [](int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  std::vector<uint8_t> rgb(3 * 256, 0);
  for (int i = 1; i < 256; ++i) {
    // Three ramps joined end to end: blue rises up to index 127, red is added from 128 and green
    // from 192. Entry 160 is (32, 0, 63), widened to (130, 0, 255), and entry 255 is white. Entry
    // 0 is left out of the loop and keeps the black it was initialised with.
    const int r = i < 128 ? 0 : i < 192 ? i - 128 : 63;
    const int g = i < 192 ? 0 : i - 192;
    const int b = i < 128 ? i / 2 : 63;
    rgb[3 * i] = widen(r);
    rgb[3 * i + 1] = widen(g);
    rgb[3 * i + 2] = widen(b);
  }
  return rgb;
}

// The ASSERT leaves only this function, not the test that called it. A caller that goes on to use
// the pixels has to check HasFailure() itself.
void expect_frame_png(const test::PngImage& png, const std::string& name) {
  ASSERT_EQ(png.error, "") << name;
  EXPECT_EQ(png.width, 320) << name;
  EXPECT_EQ(png.height, 200) << name;
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE) << name;
  EXPECT_EQ(png.bit_depth, 8) << name;
  EXPECT_EQ(png.palette, expected_palette()) << name;
  // Density is the inverse of pixel size, so pixels 5 wide to 6 high need densities in the ratio 6
  // to 5. Multiplying crosswise keeps the check in integers: 6 * 5 == 5 * 6. At that shape 320 by
  // 200 pixels fill a 4:3 picture.
  EXPECT_EQ(png.x_per_unit * 5, png.y_per_unit * 6) << name << ": pixels 5 wide to 6 high";
  // With the unit unknown, the two densities state only the shape of a pixel, not a physical size.
  EXPECT_EQ(png.unit, PNG_RESOLUTION_UNKNOWN) << name;
}

// Counts the pixels whose palette index is not 0, the black entry. It looks at indices, not
// colours.
int lit_pixels(const std::vector<uint8_t>& pixels) {
  return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p != 0; }));
}

// Whether the GIF's first image carries the loop-forever application extension.
bool loops_forever(const GifFileType* gif) {
  // The caller must have read the GIF with DGifSlurp and made sure that it holds at least one
  // image.
  const SavedImage& first = gif->SavedImages[0];
  // The extension is spread over two neighbouring blocks, the name and then its data, so the loop
  // looks at pairs. With fewer than two blocks it does not run, and the answer is false.
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    const ExtensionBlock& next = first.ExtensionBlocks[i + 1];
    // The data block is a 1 followed by a 16-bit repeat count, low byte first. A count of 0 means
    // repeat without end.
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount == 3 && next.Bytes[0] == 1 &&
        next.Bytes[1] == 0 && next.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

TEST(BlobRecord, ThreeFramesAsIndexedPngsAndAnAnimatedGifOfTheSameFrames) {
  const RecordFolder scratch(kTinyMesh);
  const std::string& folder = scratch.path();
  const test::ProcessRun run =
      test::run_process(BLOB_RECORD_PATH, {"--frames", "3", "--png", "d", "--gif", "g.gif"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "blob-record: wrote d/frame-0001.png ... d/frame-0003.png\nblob-record: wrote g.gif\n");

  EXPECT_EQ(files_in(fs::path(folder) / "d"),
            (std::set<std::string>{"frame-0001.png", "frame-0002.png", "frame-0003.png"}));
  std::vector<test::PngImage> frames;
  for (int n = 1; n <= 3; ++n) {
    const std::string name = "frame-000" + std::to_string(n) + ".png";
    frames.push_back(test::read_png(fs::path(folder) / "d" / name));
    expect_frame_png(frames.back(), name);
    // A frame has 64000 pixels, so 1000 is a loose lower bound: it tells a drawn triangle from an
    // empty screen without fixing its exact shape.
    EXPECT_GT(lit_pixels(frames.back().pixels), 1000) << name << ": the triangle is drawn";
  }
  // A failed ASSERT in expect_frame_png has only ended that call. Stopping here keeps the
  // comparisons below from working on frames that were not read properly.
  if (HasFailure()) return;
  EXPECT_NE(frames[0].pixels, frames[1].pixels) << "the mesh turns from frame to frame";

  int gif_error = 0;
  GifFileType* gif = DGifOpenFileName((folder + "/g.gif").c_str(), &gif_error);
  ASSERT_NE(gif, nullptr) << GifErrorString(gif_error);
  // Reads and decodes the whole file. ImageCount and SavedImages, used from here on, are filled by
  // this call.
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  // Three demo frames last about 4.28 cs, rounded to 4, which leaves room for two GIF frames of 2
  // cs. The GIF therefore holds fewer images than there are PNGs, and demo_frame() tells which PNG
  // each image must equal.
  const record::GifTiming timing(3);
  EXPECT_EQ(gif->SWidth, 320);
  EXPECT_EQ(gif->SHeight, 200);
  ASSERT_EQ(gif->ImageCount, timing.frame_count());
  ASSERT_NE(gif->SColorMap, nullptr);
  // An ASSERT, because the loop below reads 256 entries.
  ASSERT_EQ(gif->SColorMap->ColorCount, 256);
  std::vector<uint8_t> gif_palette;
  for (int i = 0; i < 256; ++i) {
    const GifColorType& c = gif->SColorMap->Colors[i];
    gif_palette.insert(gif_palette.end(), {c.Red, c.Green, c.Blue});
  }
  EXPECT_EQ(gif_palette, expected_palette());
  EXPECT_TRUE(loops_forever(gif));
  for (int k = 0; k < gif->ImageCount; ++k) {
    const SavedImage& image = gif->SavedImages[k];
    EXPECT_EQ(image.ImageDesc.Width, 320);
    EXPECT_EQ(image.ImageDesc.Height, 200);
    EXPECT_EQ(image.ImageDesc.ColorMap, nullptr) << "the palette stays the global one";
    GraphicsControlBlock control;
    // Looks up the graphics control extension saved with image k, and fails if that image has
    // none.
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, k, &control), GIF_OK);
    // GIF delays are in hundredths of a second, the unit of delay_cs, so no conversion is needed.
    EXPECT_EQ(control.DelayTime, timing.delay_cs(k)) << "GIF frame " << k;
    // RasterBits holds one palette index per byte, row after row. With equal palettes, equal
    // indices mean equal pictures, so the copy can be compared with the PNG's pixels directly.
    const std::vector<uint8_t> pixels(image.RasterBits, image.RasterBits + 320 * 200);
    EXPECT_TRUE(pixels == frames[timing.demo_frame(k)].pixels) << "GIF frame " << k;
  }
  // Closing also frees the saved images and the colour map, so it comes after the last use of
  // either.
  DGifCloseFile(gif, &gif_error);
}

// The reader's message is a failure, reported by exit status 1, but the
// program runs all the same: the frames asked for are written.
TEST(BlobRecord, WithoutAMeshItSaysSoAndRecordsBlackFrames) {
  const RecordFolder scratch(nullptr);
  const std::string& folder = scratch.path();
  const test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, {"--frames", "3", "--png", "d"}, folder);
  ASSERT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "Unable to open blob.x\n");
  EXPECT_EQ(files_in(fs::path(folder) / "d"),
            (std::set<std::string>{"frame-0001.png", "frame-0002.png", "frame-0003.png"}));
  for (int n = 1; n <= 3; ++n) {
    const std::string name = "frame-000" + std::to_string(n) + ".png";
    const test::PngImage png = test::read_png(fs::path(folder) / "d" / name);
    expect_frame_png(png, name);
    EXPECT_EQ(lit_pixels(png.pixels), 0) << name;
  }
}

TEST(BlobRecord, DefaultIs70FramesAndNoOptionOnlyRuns) {
  const RecordFolder scratch(kTinyMesh);
  const std::string& folder = scratch.path();
  test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, {"--png", "frames"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(files_in(fs::path(folder) / "frames").size(), 70u);
  EXPECT_TRUE(fs::exists(fs::path(folder) / "frames" / "frame-0070.png"));

  // Clears the first run's PNGs, so that the listing at the end shows only what the second run
  // leaves behind.
  fs::remove_all(fs::path(folder) / "frames");
  run = test::run_process(BLOB_RECORD_PATH, {"--frames", "500"}, folder);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(files_in(folder), (std::set<std::string>{"blob.x"}));
}

TEST(BlobRecord, BadOptionsGetTheUsageAndRunNothing) {
  // No mesh here on purpose: a run that got as far as the program would print the reader's
  // message, so empty standard output shows that it stopped at the options.
  const RecordFolder scratch(nullptr);
  const std::string& folder = scratch.path();
  // One case for each kind of mistake: a value out of range, an option without its value, and an
  // unknown option. Each also names a PNG folder, which must not appear.
  for (const std::vector<std::string>& words : {std::vector<std::string>{"--frames", "0", "--png", "d"},
                                                {"--png", "d", "--frames"},
                                                {"--png", "d", "--fast"}}) {
    const test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, words, folder);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("usage: blob-record [--frames N] [--png DIR] [--gif FILE]"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << "the program must not have run";
    EXPECT_FALSE(fs::exists(fs::path(folder) / "d"));
  }
}

TEST(BlobRecord, OutputThatCannotBeWrittenFailsWithAMessage) {
  const RecordFolder scratch(kTinyMesh);
  const std::string& folder = scratch.path();
  // A regular file where a folder is needed makes the paths below fail whatever rights the user
  // running the test has.
  std::ofstream(fs::path(folder) / "plain-file") << "x";
  const std::vector<std::vector<std::string>> cases = {
      {"--gif", "plain-file/g.gif"},
      {"--png", "plain-file"},
      {"--png", "plain-file/d"},
  };
  for (const auto& words : cases) {
    const test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, words, folder);
    EXPECT_EQ(run.status, 1) << words[1];
    // Every case keeps its output path at index 1, and the message has to name that path.
    EXPECT_NE(run.err.find(words[1]), std::string::npos) << run.err;
  }
}

// blob-record-dump turns a dump of the program's frames, with the program's
// standard output beside it (as dos-record has them from DOS), into what
// blob-record writes: the same frames, the output passed through, and exit
// status 1 exactly when the output holds the reader's message.
TEST(BlobRecordDump, WritesWhatBlobRecordWritesWithItsExitStatus) {
  const RecordFolder scratch(kTinyMesh);
  const std::string& folder = scratch.path();
  ASSERT_EQ(test::run_process(BLOB_DUMP_PATH, {"frames.dmp", "2"}, folder).status, 0);
  // The reference frames, made straight from the same mesh. Each dump case below is compared with
  // them.
  const test::ProcessRun recorded = test::run_process(BLOB_RECORD_PATH, {"--frames", "2", "--png", "host"}, folder);
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  std::ofstream(fs::path(folder) / "quiet.txt") << "";
  std::ofstream(fs::path(folder) / "message.txt") << "Unable to open blob.x\n";
  struct Case {
    std::vector<std::string> output;  // the --output words, if any
    int status;
    const char* out;
  };
  const Case cases[] = {
      {{}, 0, ""},
      {{"--output", "quiet.txt"}, 0, ""},
      {{"--output", "message.txt"}, 1, "Unable to open blob.x\n"},
      {{"--output", "no-such.txt"}, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.empty() ? "no --output" : c.output[1]);
    // Removes the PNGs of the case before, so that the comparison cannot pass on leftover files.
    // In the first case there is nothing to remove, which is not an error.
    fs::remove_all(fs::path(folder) / "dump");
    std::vector<std::string> words = {"frames.dmp"};
    words.insert(words.end(), c.output.begin(), c.output.end());
    words.insert(words.end(), {"--frames", "2", "--png", "dump"});
    const test::ProcessRun run = test::run_process(BLOB_RECORD_DUMP_PATH, words, folder);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // The size is tested first because the case without --output has no second word.
    if (c.output.size() == 2 && c.output[1] == "no-such.txt") {
      EXPECT_NE(run.err.find("cannot read no-such.txt"), std::string::npos) << run.err;
      continue;
    }
    for (const char* name : {"frame-0001.png", "frame-0002.png"}) {
      // Compares whole files byte for byte, so the palette, pixel shape and compression must agree
      // as well as the pixels.
      EXPECT_EQ(test::read_file((fs::path(folder) / "dump" / name).string()),
                test::read_file((fs::path(folder) / "host" / name).string()))
          << name;
    }
  }
}

// `echo | blob`: the keystroke is waiting from the start, so blob shuts down
// at its first key test, and leaves the keystroke unread.
TEST(HeadlessBlob, AKeystrokeOnStandardInputEndsItAndStaysThere) {
  const RecordFolder scratch(kTinyMesh);
  const std::string& folder = scratch.path();
  int keyboard[2];
  ASSERT_EQ(pipe(keyboard), 0);
  ASSERT_EQ(write(keyboard[1], "\n", 1), 1);
  // With the write end closed, the read after the run cannot block: had blob taken the newline, it
  // would return 0.
  close(keyboard[1]);
  const test::ProcessRun run = test::run_process(BLOB_PATH, {}, folder, keyboard[0], 30);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  char left[2] = {};
  // Asks for two bytes and expects one: the newline is still there, with nothing after it.
  EXPECT_EQ(read(keyboard[0], left, 2), 1);
  EXPECT_EQ(left[0], '\n');
  close(keyboard[0]);
}

// A keystroke that arrives while blob runs ends it; an open, empty standard
// input is no keystroke meanwhile.
TEST(HeadlessBlob, RunsUntilAKeystrokeArrives) {
  const RecordFolder scratch(nullptr);
  const std::string& folder = scratch.path();
  int keyboard[2];
  ASSERT_EQ(pipe(keyboard), 0);
  // The thread gets its own copy of the descriptor. The write end stays open until after the join,
  // so blob's standard input is open but empty for the first 300 ms.
  const int write_end = keyboard[1];
  std::thread typist([write_end] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    (void)!write(write_end, "q", 1);
  });
  const test::ProcessRun run = test::run_process(BLOB_PATH, {}, folder, keyboard[0], 30);
  // Joined before the descriptors are closed, so the thread cannot write to a closed or reused
  // one. Nothing may return from the test between the thread's start and this line, because
  // destroying a joinable thread ends the process.
  typist.join();
  close(keyboard[1]);
  close(keyboard[0]);
  // The status comes from the missing mesh, not from the keystroke.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "Unable to open blob.x\n");
}

// blob-record --mesh FILE reads FILE in place of blob.x; a missing one is
// reported as a missing blob.x is.
TEST(BlobRecord, MeshOptionReadsTheNamedFile) {
  // There is no blob.x, so the lit pixels checked below can only come from tiny.x.
  const RecordFolder scratch(nullptr);
  const std::string& folder = scratch.path();
  std::ofstream(fs::path(folder) / "tiny.x") << kTinyMesh;
  test::ProcessRun run =
      test::run_process(BLOB_RECORD_PATH, {"--frames", "1", "--png", "d", "--mesh", "tiny.x"}, folder);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_GT(lit_pixels(test::read_png(fs::path(folder) / "d" / "frame-0001.png").pixels), 1000);

  // The joined form, --mesh=FILE, must work like the two separate words used above.
  run = test::run_process(BLOB_RECORD_PATH, {"--frames", "1", "--mesh=missing.x"}, folder);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "Unable to open missing.x\n");
}

// The command lines of blob and blob-record: help and version on standard
// output with status 0, bad ones the usage on standard error with status 2,
// a named file read in place of blob.x, status 1 after the reader's message
// (the run goes on to the key all the same), the front end chosen by option
// or by BLOB_FRONT_END (here, without a terminal or a display, only headless
// can be had). A newline on standard input ends each run that gets as far as
// the program.
TEST(HeadlessBlob, CommandLines) {
  const RecordFolder scratch(nullptr);
  const std::string& folder = scratch.path();
  std::ofstream(fs::path(folder) / "tiny.x") << kTinyMesh;
  std::ofstream(fs::path(folder) / "-dash.x") << kTinyMesh;
  std::ofstream(fs::path(folder) / "garbage.x") << "not a mesh\n";
  std::ofstream(fs::path(folder) / "model.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  // A mesh in the right format whose one face has four corners, to reach the reader's check on
  // face size rather than its format check.
  std::ofstream(fs::path(folder) / "square.x")
      << "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh {\n4;\n0;0;0;,\n1;0;0;,\n0;1;0;,\n1;1;0;;\n"
         "1;\n4;0,1,2,3;;\nMeshNormals {\n}\n";
  struct Case {
    const char* program;
    std::vector<std::string> arguments;
    int status;
    std::string out;  // standard output, or its start with "..."
    // An empty string is found in any text, so rows with "" here do not check standard error at
    // all.
    const char* err;  // a part of standard error
    std::vector<std::string> environment = {};
  };
  // The rows also fix which setting wins: help is shown even when a file is named, and --front-end
  // overrides BLOB_FRONT_END. Status 2 marks a bad command line or environment value, and status 1
  // a run or front end that failed.
  const Case cases[] = {
      {BLOB_PATH, {"--help"}, 0, "usage: blob [--front-end window|terminal|headless] [FILE]\n...", ""},
      {BLOB_PATH, {"-h", "tiny.x"}, 0, "usage: blob [--front-end window|terminal|headless] [FILE]\n...", ""},
      {BLOB_PATH, {"--version"}, 0, "blob 1.0\n", ""},
      {BLOB_PATH, {"--bogus"}, 2, "", "usage: blob [--front-end"},
      {BLOB_PATH, {"--help=1"}, 2, "", "usage: blob [--front-end"},
      {BLOB_PATH, {"tiny.x", "other.x"}, 2, "", "usage: blob [--front-end"},
      {BLOB_PATH, {""}, 2, "", "usage: blob [--front-end"},
      {BLOB_PATH, {"tiny.x"}, 0, "", ""},
      {BLOB_PATH, {"--", "-dash.x"}, 0, "", ""},
      {BLOB_PATH, {"missing.x"}, 1, "Unable to open missing.x\n", ""},
      {BLOB_PATH, {}, 1, "Unable to open blob.x\n", ""},
      {BLOB_PATH, {"garbage.x"}, 1, "Invalid object!\n", ""},
      {BLOB_PATH,
       {"model.obj"},
       1,
       "Invalid object!\n",
       "blob: model.obj is a model in another format; blob-import model.obj -o model.x makes it a mesh blob shows\n"},
      {BLOB_PATH, {"square.x"}, 1, "Only 3-point faces are allowed!\n...", ""},
      {BLOB_PATH, {"--front-end", "headless", "tiny.x"}, 0, "", ""},
      {BLOB_PATH, {"--front-end=headless", "missing.x"}, 1, "Unable to open missing.x\n", ""},
      {BLOB_PATH, {"--front-end", "terminal", "tiny.x"}, 1, "", "blob: no terminal to draw on\n"},
      {BLOB_PATH, {"--front-end", "window", "tiny.x"}, 1, "", "blob: cannot open a window ("},
      {BLOB_PATH, {"--front-end", "screen", "tiny.x"}, 2, "", "usage: blob [--front-end"},
      {BLOB_PATH, {"--front-end"}, 2, "", "usage: blob [--front-end"},
      {BLOB_PATH, {"tiny.x"}, 0, "", "", {"BLOB_FRONT_END=headless"}},
      {BLOB_PATH, {"tiny.x"}, 1, "", "blob: no terminal to draw on\n", {"BLOB_FRONT_END=terminal"}},
      {BLOB_PATH, {"--front-end", "headless", "tiny.x"}, 0, "", "", {"BLOB_FRONT_END=terminal"}},
      {BLOB_PATH, {"tiny.x"}, 2, "", "BLOB_FRONT_END names no front end", {"BLOB_FRONT_END=tty"}},
      {BLOB_RECORD_PATH, {"--version"}, 0, "blob-record 1.0\n", ""},
      {BLOB_RECORD_PATH, {"-h"}, 0, "usage: blob-record [--frames N] [--png DIR] [--gif FILE] [--video FILE]\n...", ""},
      {BLOB_RECORD_PATH, {"--mesh"}, 2, "", "usage: blob-record"},
      {BLOB_RECORD_PATH, {"--frames", "2", "--mesh", "garbage.x"}, 1, "Invalid object!\n", ""},
      {BLOB_RECORD_PATH, {"--frames", "2", "--mesh", "tiny.x"}, 0, "", ""},
  };
  for (const Case& c : cases) {
    // Built only to label failures, in the form the command would have in a shell. The process
    // itself gets the words separately.
    std::string command = c.program;
    for (const std::string& word : c.environment) command = word + " " + command;
    for (const std::string& word : c.arguments) command += " " + word;
    SCOPED_TRACE(command);
    // Each run gets a fresh pipe with its own newline, so no case depends on what an earlier one
    // read or left.
    int keyboard[2];
    ASSERT_EQ(pipe(keyboard), 0);
    ASSERT_EQ(write(keyboard[1], "\n", 1), 1);
    close(keyboard[1]);
    const test::ProcessRun run =
        test::run_process(c.program, c.arguments, folder, keyboard[0], 30, 0, "", c.environment);
    close(keyboard[0]);
    EXPECT_EQ(run.status, c.status) << run.err;
    // An expected text ending in "..." is compared as a prefix without those three dots. Any other
    // has to match in full, so "" demands no output. Testing the size first keeps size() - 3 from
    // wrapping around on short texts.
    if (c.out.size() > 3 && c.out.compare(c.out.size() - 3, 3, "...") == 0) {
      EXPECT_EQ(run.out.compare(0, c.out.size() - 3, c.out, 0, c.out.size() - 3), 0) << run.out;
    } else {
      EXPECT_EQ(run.out, c.out);
    }
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
  }
}

}  // namespace
