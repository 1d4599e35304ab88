// SPDX-License-Identifier: MIT
// The one answer every program gives to --help, --version and a bad command
// line: what goes where, and the exit status; and which of the scanner's
// words every program answers alike.

#include "command_line/parse_result.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using command_line::ParseResult;

TEST(ParseResultAnswer, HelpVersionAndErrorsGoWhereTheyBelongWithTheirStatus) {
  const std::string usage = "usage: tool [--frames N]\n";
  struct Case {
    ParseResult result;
    // Empty when there is nothing to answer and the program should go on; otherwise the exit
    // status.
    std::optional<int> status;
    std::string out, err;
  };
  // Help asked for is output, with status 0; the same usage after a mistake goes to stderr below
  // the message, with status 2.
  const Case cases[] = {
      {ParseResult::run(), std::nullopt, "", ""},
      {ParseResult::help(), 0, usage, ""},
      {ParseResult::version(), 0, "tool 1.0\n", ""},
      {ParseResult::bad("unknown option '-q'"), 2, "", "tool: unknown option '-q'\n" + usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out + c.err);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<int> status = command_line::answer(c.result, "tool", "1.0", usage);
    // Both captures end before the checks, so that a failure report is printed and not swallowed
    // by the capture.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
}

TEST(CommonAnswer, ErrorsHelpAndVersionAreCommonTheProgramsOwnOptionsAreNot) {
  using Action = ParseResult::Action;
  struct Case {
    int code;
    const char* as_written;
    // Empty for a word that common_answer must leave to the program.
    std::optional<Action> action;
    const char* error;
  };
  const Case cases[] = {
      {'h', "--help", Action::help, ""},
      {command_line::kVersion, "--version", Action::version, ""},
      {command_line::kUnknown, "-q", Action::bad, "unknown option '-q'"},
      {command_line::kUnexpectedValue, "--help=1", Action::bad, "'--help=1' takes no value"},
      {'o', "-o", std::nullopt, ""},
      {command_line::kFirstLongOnly, "--frames", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.as_written);
    // Every case carries the value "3", even those without a use for it, so the expected errors
    // show that the message is built from the word as written.
    const command_line::Word word{c.code, "3", c.as_written};
    const std::optional<ParseResult> answer = command_line::common_answer(word);
    // ASSERT, not EXPECT: past this line c.action is dereferenced, which is valid only if both
    // have a value or the loop has moved on.
    ASSERT_EQ(answer.has_value(), c.action.has_value());
    if (!answer) continue;
    EXPECT_EQ(answer->action, *c.action);
    EXPECT_EQ(answer->error, c.error);
  }
}

}  // namespace
