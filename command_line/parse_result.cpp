// SPDX-License-Identifier: MIT
#include "command_line/parse_result.h"

#include <cstdio>

namespace command_line {

// Callers must handle kEnd first: it is -1, so the negative test would turn the normal end of the
// options into an "unknown option" error with an empty name.
std::optional<ParseResult> common_answer(const Word& word) {
  if (word.code < 0) return ParseResult::bad(word.error());
  if (word.code == 'h') return ParseResult::help();
  if (word.code == kVersion) return ParseResult::version();
  return std::nullopt;
}

std::optional<int> answer(const ParseResult& result, const char* program, const char* version,
                          const std::string& usage) {
  switch (result.action) {
    case ParseResult::Action::run:
      return std::nullopt;
    case ParseResult::Action::help:
      std::fputs(usage.c_str(), stdout);
      return 0;
    case ParseResult::Action::version:
      std::printf("%s %s\n", program, version);
      return 0;
    case ParseResult::Action::bad:
      // Leaves the switch for the error output below, which puts both the message and the usage on
      // standard error.
      break;
  }
  std::fprintf(stderr, "%s: %s\n%s", program, result.error.c_str(), usage.c_str());
  return 2;
}

}  // namespace command_line
