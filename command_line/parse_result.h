// SPDX-License-Identifier: MIT
#pragma once
// What reading a program's command line came to, and the answer every
// program gives alike to --help, --version and a bad command line.

#include <optional>
#include <string>
#include <utility>

#include "command_line/options.h"

namespace command_line {

struct ParseResult {
  enum class Action { run, help, version, bad };
  Action action = Action::run;
  std::string error;  // what is wrong, for bad: "unknown option '-q'"

  static ParseResult run() { return {}; }
  static ParseResult help() { return {Action::help, ""}; }
  static ParseResult version() { return {Action::version, ""}; }
  static ParseResult bad(std::string error) { return {Action::bad, std::move(error)}; }
};

// What every program makes alike of one of Scanner::next's words: an error
// (a negative code) is bad, --help is help and --version version; nullopt
// for the program's own options.
std::optional<ParseResult> common_answer(const Word& word);

// Where `result` ends the program, answers and gives the exit status: the
// usage on standard output for help and "PROGRAM VERSION" for version (0);
// "PROGRAM: ERROR" and the usage on standard error for bad (2). For run it
// writes nothing and gives no status.
std::optional<int> answer(const ParseResult& result, const char* program, const char* version,
                          const std::string& usage);

}  // namespace command_line
