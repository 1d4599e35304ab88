// SPDX-License-Identifier: MIT
#include "command_line/options.h"

#include <algorithm>
#include <cstring>

namespace command_line {

namespace {

std::string left_column(const Option& o) {
  std::string text = o.code < kFirstLongOnly && o.code != kVersion ? std::string("-") + char(o.code) + ", " : "";
  text += std::string("--") + o.name;
  if (o.value != nullptr) text += std::string(" ") + o.value;
  return text;
}

}  // namespace

std::string option_lines(std::span<const Option> options) {
  size_t width = 0;
  for (const Option& o : options) width = std::max(width, left_column(o).size());
  const size_t indent = 2 + width + 2;
  std::string lines;
  for (const Option& o : options) {
    std::string left = left_column(o);
    left.resize(width, ' ');
    std::string line = "  " + left + "  ";
    bool line_empty = true;
    // Words go on the line while it stays within kColumns; '\n' breaks it.
    for (const char* p = o.help; *p != '\0';) {
      if (*p == '\n' || *p == ' ') {
        if (*p == '\n') {
          lines += line + "\n";
          line = std::string(indent, ' ');
          line_empty = true;
        }
        ++p;
        continue;
      }
      const char* end = p;
      while (*end != '\0' && *end != ' ' && *end != '\n') ++end;
      const std::string token(p, end);
      if (!line_empty && line.size() + 1 + token.size() > kColumns) {
        lines += line + "\n";
        line = std::string(indent, ' ');
        line_empty = true;
      }
      line += (line_empty ? "" : " ") + token;
      line_empty = false;
      p = end;
    }
    lines += line + "\n";
  }
  return lines;
}

std::string Word::error() const {
  switch (code) {
    case kMissingValue:
      return as_written.substr(0, as_written.find('=')) + " needs a value";
    case kUnexpectedValue:
      return "'" + as_written + "' takes no value";
    default:
      return "unknown option '" + as_written + "'";
  }
}

Scanner::Scanner(int argc, char* const* argv, std::span<const Option> options, bool operands_anywhere)
    : argc_(argc), argv_(argv), options_(options) {
  // "+": stop at the first word that is not an option; ":": a missing value
  // is told apart from an unknown option.
  short_options_ = operands_anywhere ? ":" : "+:";
  for (const Option& o : options) {
    table_.push_back({o.name, o.value != nullptr ? required_argument : no_argument, nullptr, o.code});
    if (o.code < kFirstLongOnly && o.code != kVersion) {
      short_options_ += char(o.code);
      if (o.value != nullptr) short_options_ += ':';
    }
  }
  table_.push_back({nullptr, 0, nullptr, 0});
  opterr = 0;  // the messages are the program's
  optind = 0;  // a fresh scan, also when a program scans again
}

Word Scanner::next() {
  Word word;
  const int code = getopt_long(argc_, argv_, short_options_.c_str(), table_.data(), nullptr);
  if (code == -1) return word;
  // The option in question: a long one as written, a short one by its letter.
  const std::string last = optind > 0 && optind <= argc_ ? argv_[optind - 1] : "";
  const bool short_in_question = (code == '?' || code == ':') && optopt > 0 && optopt < kFirstLongOnly &&
                                 optopt != kVersion && last.compare(0, 2, "--") != 0;
  word.as_written = short_in_question ? std::string("-") + char(optopt) : last;
  if (code == ':') {
    word.code = kMissingValue;
  } else if (code == '?') {
    // getopt_long sets optopt to a flag's code when it was given a value.
    const bool flag_with_value =
        optopt != 0 && word.as_written.compare(0, 2, "--") == 0 && word.as_written.find('=') != std::string::npos;
    word.code = flag_with_value ? kUnexpectedValue : kUnknown;
  } else {
    word.code = code;
    word.value = optarg;
  }
  return word;
}

std::vector<std::string> Scanner::operands() const {
  std::vector<std::string> words;
  for (int i = optind; i < argc_; ++i) words.emplace_back(argv_[i]);
  return words;
}

}  // namespace command_line
