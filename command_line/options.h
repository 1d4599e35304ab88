// SPDX-License-Identifier: MIT
#pragma once
// The programs' command lines (blob, blob-record, blobgen, blob-import): one
// table of options gives both getopt_long's and the usage's, so that the
// usage's columns line up by themselves and every program words the
// command line's errors alike.
//
//   option_lines   the options' part of a usage text, aligned
//   Scanner        the options of argv, one at a time, and the words left

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include <getopt.h>

namespace command_line {

// One option. `code` is what Scanner::next gives for it: the letter of an
// option that also has a one-letter form (-o, -h), else kFirstLongOnly and up.
struct Option {
  const char* name;  // without "--"
  int code;
  const char* value;  // the value's name in the usage ("N", "FILE"), null for a flag
  const char* help;   // what it does, wrapped to fit; '\n' starts another line
};

constexpr int kFirstLongOnly = 256;

// The two options every program has.
constexpr int kVersion = 255;
constexpr Option kHelpOption{"help", 'h', nullptr, "show this and exit"};
constexpr Option kVersionOption{"version", kVersion, nullptr, "show the version and exit"};

// "  -o, --output FILE  what it does", one row an option, the help in one
// column two spaces after the widest option and its words wrapped to lines
// of at most kColumns characters (or where the help has '\n').
constexpr size_t kColumns = 79;
std::string option_lines(std::span<const Option> options);

// What Scanner::next gives besides the options' codes.
constexpr int kEnd = -1;              // no options left
constexpr int kMissingValue = -2;     // an option that needs a value came without one
constexpr int kUnknown = -3;          // a word that looks like an option and is none
constexpr int kUnexpectedValue = -4;  // --flag=value for a flag

struct Word {
  int code = kEnd;
  const char* value = nullptr;  // the option's value, when it takes one
  std::string as_written;       // the option as the user wrote it ("--radius", "-o", "--help=1")

  // The error for a word with a negative code, worded alike in every program:
  // "unknown option '-q'", "--radius needs a value", "'--help=1' takes no value".
  std::string error() const;
};

class Scanner {
 public:
  // Scans argv[1 ...]. With `operands_anywhere`, options may follow the
  // other words (blob-import MODEL -o FILE); without it, the first word that
  // is not an option ends them and argv is never reordered.
  Scanner(int argc, char* const* argv, std::span<const Option> options, bool operands_anywhere = false);

  Word next();

  // The words that are not options, once next() has given kEnd.
  std::vector<std::string> operands() const;

 private:
  int argc_;
  char* const* argv_;
  std::span<const Option> options_;
  std::vector<option> table_;
  std::string short_options_;
};

}  // namespace command_line
