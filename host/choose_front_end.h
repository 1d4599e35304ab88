// SPDX-License-Identifier: MIT
#pragma once
// Which front end `blob` shows the PC on.

#include <memory>
#include <string>

#include "machine/front_end.h"

namespace host {

enum class FrontEndChoice {
  kBest,  // the window, else the terminal, else headless
  kWindow,
  kTerminal,
  kHeadless,
};

// The choice named "window", "terminal" or "headless"; false for any other.
bool front_end_choice(const char* name, FrontEndChoice& choice);

// kBest: the window where a display can be opened, else the terminal where
// there is one that can place the cursor, else headless, saying on standard
// error why where a better one was expected. Any other: that front end, or
// null with the one-line reason in `failure`.
std::unique_ptr<machine::FrontEnd> choose_front_end(FrontEndChoice choice, std::string& failure);

}  // namespace host
