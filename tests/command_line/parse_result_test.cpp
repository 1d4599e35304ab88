// SPDX-License-Identifier: MIT
// The one answer every program gives to --help, --version and a bad command
// line: what goes where, and the exit status.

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
    std::optional<int> status;
    std::string out, err;
  };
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
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(err, c.err);
  }
}

}  // namespace
