/*
 * Checks which colours, and whether cursor placement, host::terminal_capabilities reports for
 * pairs of TERM and COLORTERM values. The pairs are passed as arguments, with null for an unset
 * variable, so no test has to change the environment.
 */
#include "host/terminal_capabilities.h"

#include <gtest/gtest.h>

namespace {

using host::TerminalColours;

// The entries used here all come with Debian's ncurses-base.
TEST(TerminalCapabilities, FollowTermAndColorterm) {
  struct Case {
    const char* term;
    const char* colorterm;
    bool places_cursor;
    TerminalColours colours;
  };
  // Only dumb is denied the cursor; an unknown or unset name is taken to place it and to show true
  // colour.
  const Case cases[] = {
      {"xterm-256color", nullptr, true, TerminalColours::k256},
      {"xterm-256color", "truecolor", true, TerminalColours::kTrueColour},
      {"xterm-256color", "24bit", true, TerminalColours::kTrueColour},
      {"xterm-256color", "yes", true, TerminalColours::k256},
      {"xterm", nullptr, true, TerminalColours::kTrueColour},  // 8 colours: as ever
      {"dumb", nullptr, false, TerminalColours::kTrueColour},
      {"no-such-terminal-anywhere", nullptr, true, TerminalColours::kTrueColour},
      {nullptr, nullptr, true, TerminalColours::kTrueColour},
      {"", "truecolor", true, TerminalColours::kTrueColour},
  };
  for (const Case& c : cases) {
    const host::TerminalCapabilities got = host::terminal_capabilities(c.term, c.colorterm);
    const std::string name = std::string(c.term ? c.term : "(unset)") + " / " + (c.colorterm ? c.colorterm : "(unset)");
    EXPECT_EQ(got.places_cursor, c.places_cursor) << name;
    // Compared in every row, so dumb must report true colour too.
    EXPECT_EQ(got.colours, c.colours) << name;
  }
}

}  // namespace
