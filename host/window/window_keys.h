// SPDX-License-Identifier: MIT
#pragma once
// Which key presses in the window the PC's keyboard sees.

#include <SDL.h>

namespace host {

// Alt+Enter: the host's full-screen switch, which the program never sees.
bool toggles_full_screen(const SDL_Keysym& key);

// True for a key that puts a keystroke in the PC's keyboard buffer: any key
// but a modifier or a lock key on its own (Shift, Ctrl, Alt, the logo keys,
// AltGr, Caps, Num and Scroll Lock), which the PC's BIOS keeps to itself.
bool puts_keystroke(SDL_Scancode key);

}  // namespace host
