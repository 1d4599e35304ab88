// SPDX-License-Identifier: MIT
#pragma once
// The key test that ends the frame loop: DOS's check of standard input
// (interrupt 21h, function 0Bh), which leaves the keystroke in the keyboard
// buffer for the shell.

namespace display {

// True while a keystroke is waiting on the console; never waits, never reads it.
bool key_pressed();

}  // namespace display
