// SPDX-License-Identifier: MIT
// blob-record's command line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/record/record_options.h"
#include "tools/record/recording_front_end.h"

namespace {

using Action = command_line::ParseResult::Action;

// What one run of the parser yields: the action it chose, the options it filled in and its message
// on failure, so that a test can check all three after a single call.
struct Parsed {
  Action result;
  record::RecordOptions options;
  std::string error;
};

// Builds an argc and argv as main would receive them. The program's name goes first because
// getopt_long starts reading at index 1, and the words are copied into strings because argv needs
// writable characters.
Parsed parse(const std::vector<const char*>& words) {
  std::vector<std::string> text = {"blob-record"};
  text.insert(text.end(), words.begin(), words.end());
  // The pointers are taken only once `text` has its final size: growing the vector could move the
  // strings and leave earlier pointers dangling.
  std::vector<char*> argv;
  for (std::string& word : text) argv.push_back(word.data());
  // Fresh options for each call, so no case sees values set by the one before.
  Parsed parsed;
  const command_line::ParseResult result =
      record::parse_record_options(static_cast<int>(argv.size()), argv.data(), parsed.options);
  parsed.result = result.action;
  parsed.error = result.error;
  return parsed;
}

TEST(RecordOptions, AcceptedCommandLines) {
  struct Case {
    std::vector<const char*> words;
    int64_t frames;
    // `mesh` has a default so that rows without a mesh can leave it out.
    std::string png, gif, mesh = "";
  };
  // These rows also fix that a repeated option takes its last value (5 then 6 gives 6), that
  // leading zeros are allowed, and that 2147483647, the largest 32-bit signed count, still fits.
  const Case cases[] = {
      {{}, 70, "", ""},
      {{"--frames", "3"}, 3, "", ""},
      {{"--frames=12", "--png=out"}, 12, "out", ""},
      {{"--png", "d", "--gif", "g.gif", "--frames", "2147483647"}, 2147483647, "d", "g.gif"},
      {{"--frames", "5", "--frames", "6"}, 6, "", ""},
      {{"--frames", "007"}, 7, "", ""},
      {{"--mesh", "m.x", "--gif=g.gif"}, 70, "", "g.gif", "m.x"},
      {{"--mesh=a/b.x", "--frames=1"}, 1, "", "", "a/b.x"},
      {{"--fr", "4", "--pn=p"}, 4, "p", ""},  // getopt_long's unambiguous abbreviations
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.words);
    EXPECT_EQ(p.result, Action::run) << p.error;
    EXPECT_EQ(p.options.frames, c.frames);
    EXPECT_EQ(p.options.png_folder, c.png);
    EXPECT_EQ(p.options.gif_file, c.gif);
    EXPECT_EQ(p.options.mesh_file, c.mesh);
  }
  EXPECT_EQ(parse({"-h"}).result, Action::help);
  EXPECT_EQ(parse({"--version"}).result, Action::version);
  // A frame count of 0 is an error by itself, yet a version request ahead of it wins.
  EXPECT_EQ(parse({"--version", "--frames", "0"}).result, Action::version);
  EXPECT_EQ(parse({"--help"}).result, Action::help);
  EXPECT_EQ(parse({"--frames", "3", "-h"}).result, Action::help);
}

TEST(RecordOptions, RejectedCommandLinesSayWhy) {
  // 2147483648 is one past the accepted maximum, and the twenty nines overflow even 64 bits, so
  // the conversion has to notice overflow. In `--frames=` followed by 3, the value is the empty
  // text after the sign; the 3 is not taken in its place. A stray word is refused even with valid
  // options after it.
  const std::vector<std::vector<const char*>> cases = {
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "-1"},
      {"--frames", "+3"},
      {"--frames", "3x"},
      {"--frames", ""},
      {"--frames", "2147483648"},
      {"--frames", "99999999999999999999"},
      {"--frames=", "3"},
      {"--png"},
      {"--png", ""},
      {"--gif="},
      {"frames"},
      {"--fps", "3"},
      {"-f", "3"},
      {"--png", "d", "extra"},
      {"--mesh"},
      {"--mesh="},
      {"--mesh", ""},
      {"--help=1"},
      {"--version=2"},
      {"--frames=3", "extra", "--png", "d"},
      {"-x"},
  };
  for (const auto& words : cases) {
    Parsed p = parse(words);
    // Reading `words[0]` relies on every row holding at least one word.
    EXPECT_EQ(p.result, Action::bad) << words.size() << " words, first " << words[0];
    EXPECT_FALSE(p.error.empty());
  }
}

// --video names the format by its extension; --video-size takes a 4:3 size
// with even sides, which the colour planes of half size need.
TEST(RecordOptions, VideoFileAndSize) {
  struct Case {
    std::vector<const char*> words;
    std::string video;
    int width, height;
  };
  // Without a size the video is 1280x960. The extension and the x between the sides may be in
  // either case, and the two options may come in either order.
  const Case accepted[] = {
      {{"--video", "a.mp4"}, "a.mp4", 1280, 960},
      {{"--video=d/B.WebM", "--video-size", "640x480"}, "d/B.WebM", 640, 480},
      {{"--video", "x.mp4", "--video-size=320X240"}, "x.mp4", 320, 240},
      {{"--video", "x.webm", "--video-size", "3840x2880"}, "x.webm", 3840, 2880},
      {{"--video-size", "1440x1080", "--video", "v.mp4"}, "v.mp4", 1440, 1080},
  };
  for (const Case& c : accepted) {
    Parsed p = parse(c.words);
    EXPECT_EQ(p.result, Action::run) << c.words[0] << ": " << p.error;
    EXPECT_EQ(p.options.video_file, c.video);
    EXPECT_EQ(p.options.video_width, c.width) << c.video;
    EXPECT_EQ(p.options.video_height, c.height) << c.video;
  }
  // 316x237 and 300x225 are exactly 4:3 but have an odd height. 3848x2886 is 4:3 with even sides
  // (3848 x 3 = 2886 x 4 = 11544) and must still be refused, while 3840x2880 is accepted above.
  // The bad sizes come without `--video`, so a size is checked even when no video is asked for.
  const std::vector<std::vector<const char*>> rejected = {
      {"--video"},
      {"--video", ""},
      {"--video", "a.avi"},
      {"--video", "mp4"},
      {"--video", ".mp4"},
      {"--video", "a.mp4.tmp"},
      {"--video-size", "1280x720"},
      {"--video-size", "1280"},
      {"--video-size", "x960"},
      {"--video-size", "1280x"},
      {"--video-size", "316x237"},
      {"--video-size", "300x225"},
      {"--video-size", "3848x2886"},
      {"--video-size", "+640x480"},
      {"--video-size", "640x480x"},
      {"--video-size", "640 x 480"},
      {"--video-size", "-640x480"},
      {"--video-size", "99999999x1"},
  };
  for (const auto& words : rejected) {
    Parsed p = parse(words);
    // The last word labels a failure because it is the value that differs between rows.
    EXPECT_EQ(p.result, Action::bad) << words.back();
    EXPECT_FALSE(p.error.empty());
  }
}

// Frame files are numbered with as many digits as the frame count has, four
// at least, so that they sort in order.
TEST(RecordOptions, FrameNamesHaveTheDigitsOfTheFrameCount) {
  struct Case {
    int64_t number, frames;
    const char* name;
  };
  // The width follows the total, not the frame's own number: frame 1 gets four digits out of 9999
  // but five out of 10000. With four, frame-10000 would sort before frame-9999.
  const Case cases[] = {
      {1, 1, "frame-0001.png"},
      {70, 70, "frame-0070.png"},
      {1, 9999, "frame-0001.png"},
      {9999, 9999, "frame-9999.png"},
      {1, 10000, "frame-00001.png"},
      {10000, 10000, "frame-10000.png"},
      {12, 2147483647, "frame-0000000012.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(record::frame_file_name(c.number, record::frame_name_digits(c.frames)), c.name)
        << c.number << " of " << c.frames;
  }
}

}  // namespace
