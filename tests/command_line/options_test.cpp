// SPDX-License-Identifier: MIT
// The command lines' option table: the usage's columns, and each kind of
// word a user can type.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line/options.h"

namespace {

// Runs one small option table through both users of such a table: option_lines, whose text must
// match character for character, and Scanner, which turns a command line into codes, values and
// operands. The scan helper builds an argv, drains the scanner and copies what it gave into a
// Scan, which the last test compares field by field with its table of cases. The codes here start
// at kFirstLongOnly, the range for options without a letter, so they can't collide with a letter
// such as 'o'.
enum { kRadius = command_line::kFirstLongOnly, kFlag };

// The entries differ on purpose: a letter, a long name only, help text with a line break, and a
// null value name for an option that takes no value.
constexpr command_line::Option kOptions[] = {
    {"output", 'o', "FILE", "write FILE"}, {"radius", kRadius, "R", "the radius\n(0 to 1)"},
    {"flag", kFlag, nullptr, "a flag"},    command_line::kHelpOption,
    command_line::kVersionOption,
};

TEST(OptionLines, LineUpTheHelpAfterTheWidestOption) {
  // The help column follows from the widest entry: "-o, --output FILE" is 17 characters, plus an
  // indent of 2 and a gap of 2, so help starts after 21 columns, on continuation lines too.
  EXPECT_EQ(command_line::option_lines(kOptions),
            "  -o, --output FILE  write FILE\n"
            "  --radius R         the radius\n"
            "                     (0 to 1)\n"
            "  --flag             a flag\n"
            "  -h, --help         show this and exit\n"
            "  --version          show the version and exit\n");
}

TEST(OptionLines, WrapLongHelpAtWordsWithinTheLine) {
  constexpr command_line::Option kLong[] = {
      {"a-rather-long-option", 'x', "VALUE",
       "words words words words words words words words words words words words words"},
  };
  const std::string lines = command_line::option_lines(kLong);
  // The help starts after 36 columns, so seven words end at column 77; an eighth would reach 83.
  EXPECT_EQ(lines,
            "  -x, --a-rather-long-option VALUE  words words words words words words words\n"
            "                                    words words words words words words\n");
  for (size_t start = 0, end; (end = lines.find('\n', start)) != std::string::npos; start = end + 1) {
    // The length leaves out the newline itself.
    EXPECT_LE(end - start, command_line::kColumns);
  }
}

// The first two vectors run in parallel, one entry per word scanned; operands stays empty when a
// scan stops at an error.
struct Scan {
  std::vector<int> codes;
  std::vector<std::string> values_or_errors;
  std::vector<std::string> operands;
};

Scan scan(std::vector<std::string> words, bool operands_anywhere) {
  // Must come before the pointers are taken, since inserting moves the strings. It fills argv[0],
  // the program's name.
  words.insert(words.begin(), "program");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // The closing null that argv has by convention; it is not in the count passed below, which is
  // words.size().
  argv.push_back(nullptr);
  command_line::Scanner scanner(int(words.size()), argv.data(), kOptions, operands_anywhere);
  Scan result;
  for (command_line::Word w; (w = scanner.next()).code != command_line::kEnd;) {
    result.codes.push_back(w.code);
    // Negative codes are errors and carry a message. A null value is recorded as "", because a
    // std::string can't be built from a null pointer.
    result.values_or_errors.push_back(w.code < 0 ? w.error() : w.value != nullptr ? w.value : "");
    if (w.code < 0) return result;
  }
  result.operands = scanner.operands();
  return result;
}

TEST(Scanner, GivesEachOptionItsValueAndNamesWhatIsWrong) {
  struct Case {
    std::vector<std::string> words;
    bool operands_anywhere;
    std::vector<int> codes;
    std::vector<std::string> values_or_errors;
    std::vector<std::string> operands;
  };
  // With operands_anywhere, "m -o x" gives 'o' the value "x" and leaves only "m" as an operand;
  // without it, all three words are operands.
  const Case cases[] = {
      {{"-o", "a.x", "--radius=0.5", "--flag", "m"}, false, {'o', kRadius, kFlag}, {"a.x", "0.5", ""}, {"m"}},
      {{"--output", "b", "--radius", "1"}, false, {'o', kRadius}, {"b", "1"}, {}},
      {{"m", "-o", "x"}, false, {}, {}, {"m", "-o", "x"}},  // the first operand ends the options
      {{"m", "-o", "x"}, true, {'o'}, {"x"}, {"m"}},
      {{"--radius"}, false, {command_line::kMissingValue}, {"--radius needs a value"}, {}},
      {{"-o"}, false, {command_line::kMissingValue}, {"-o needs a value"}, {}},
      {{"--colour"}, false, {command_line::kUnknown}, {"unknown option '--colour'"}, {}},
      {{"-q"}, false, {command_line::kUnknown}, {"unknown option '-q'"}, {}},
      {{"--flag=yes"}, false, {command_line::kUnexpectedValue}, {"'--flag=yes' takes no value"}, {}},
      {{"--help=1"}, false, {command_line::kUnexpectedValue}, {"'--help=1' takes no value"}, {}},
      {{"--version"}, false, {command_line::kVersion}, {""}, {}},
      {{"-h"}, false, {'h'}, {""}, {}},
  };
  for (const Case& c : cases) {
    // Twice: a second scan starts afresh.
    for (int round = 0; round < 2; ++round) {
      const Scan s = scan(c.words, c.operands_anywhere);
      EXPECT_EQ(s.codes, c.codes) << c.words[0];
      EXPECT_EQ(s.values_or_errors, c.values_or_errors) << c.words[0];
      EXPECT_EQ(s.operands, c.operands) << c.words[0];
    }
  }
}

}  // namespace
