// SPDX-License-Identifier: MIT
#include "host/window/window_keys.h"

namespace host {

bool toggles_full_screen(const SDL_Keysym& key) {
  // KMOD_ALT is the mask of both Alt keys, so either one held is enough.
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

bool puts_keystroke(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
    case SDL_SCANCODE_LGUI:
    case SDL_SCANCODE_RGUI:
    case SDL_SCANCODE_MODE:
    case SDL_SCANCODE_CAPSLOCK:
    case SDL_SCANCODE_NUMLOCKCLEAR:
    case SDL_SCANCODE_SCROLLLOCK:
      return false;
    // Scancodes name physical keys, so the layout doesn't matter here; SDL_SCANCODE_UNKNOWN also
    // lands here and counts as a keystroke.
    default:
      return true;
  }
}

}  // namespace host
