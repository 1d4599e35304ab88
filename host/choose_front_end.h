#pragma once
// Which front end `blob` shows the PC on.

#include <memory>

#include "machine/front_end.h"

namespace host {

// The window where a display can be opened, else the terminal where there is
// one, else headless.
std::unique_ptr<machine::FrontEnd> choose_front_end();

}  // namespace host
