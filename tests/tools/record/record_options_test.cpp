// blob-record's command line.

#include <gtest/gtest.h>

#include <vector>

#include "tools/record/record_options.h"

namespace {

struct Parsed {
  record::ParseResult result;
  record::RecordOptions options;
  std::string error;
};

Parsed parse(std::vector<const char*> words) {
  words.insert(words.begin(), "blob-record");
  Parsed parsed;
  parsed.result = record::parse_record_options(static_cast<int>(words.size()), words.data(),
                                               parsed.options, parsed.error);
  return parsed;
}

TEST(RecordOptions, AcceptedCommandLines) {
  struct Case {
    std::vector<const char*> words;
    int64_t frames;
    std::string png, gif;
  };
  const Case cases[] = {
      {{}, 70, "", ""},
      {{"--frames", "3"}, 3, "", ""},
      {{"--frames=12", "--png=out"}, 12, "out", ""},
      {{"--png", "d", "--gif", "g.gif", "--frames", "2147483647"}, 2147483647, "d", "g.gif"},
      {{"--frames", "5", "--frames", "6"}, 6, "", ""},
      {{"--frames", "007"}, 7, "", ""},
  };
  for (const Case& c : cases) {
    Parsed p = parse(c.words);
    EXPECT_EQ(p.result, record::ParseResult::run) << p.error;
    EXPECT_EQ(p.options.frames, c.frames);
    EXPECT_EQ(p.options.png_folder, c.png);
    EXPECT_EQ(p.options.gif_file, c.gif);
  }
  EXPECT_EQ(parse({"--help"}).result, record::ParseResult::help);
  EXPECT_EQ(parse({"--frames", "3", "-h"}).result, record::ParseResult::help);
}

TEST(RecordOptions, RejectedCommandLinesSayWhy) {
  const std::vector<std::vector<const char*>> cases = {
      {"--frames"}, {"--frames", "0"}, {"--frames", "-1"}, {"--frames", "+3"}, {"--frames", "3x"},
      {"--frames", ""}, {"--frames", "2147483648"}, {"--frames", "99999999999999999999"},
      {"--frames=", "3"}, {"--png"}, {"--png", ""}, {"--gif="}, {"frames"}, {"--fps", "3"},
      {"-f", "3"}, {"--png", "d", "extra"},
  };
  for (const auto& words : cases) {
    Parsed p = parse(words);
    EXPECT_EQ(p.result, record::ParseResult::bad) << words.size() << " words, first " << words[0];
    EXPECT_FALSE(p.error.empty());
  }
}

}  // namespace
