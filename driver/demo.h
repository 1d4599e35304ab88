#pragma once
// The program: start-up, the frame loop and shutdown.

namespace driver {

// The program's main function: runs the demo until a key is pressed.
void run_demo();

}  // namespace driver
