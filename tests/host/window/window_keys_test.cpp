// SPDX-License-Identifier: MIT
#include "host/window/window_keys.h"

#include <gtest/gtest.h>

namespace {

// Keys are told apart by scancode, the physical key, so the keyboard layout plays no part here.
TEST(WindowKeys, ModifiersAndLocksAloneAreNoKeystroke) {
  const SDL_Scancode held_back[] = {SDL_SCANCODE_LSHIFT,   SDL_SCANCODE_RSHIFT,       SDL_SCANCODE_LCTRL,
                                    SDL_SCANCODE_RCTRL,    SDL_SCANCODE_LALT,         SDL_SCANCODE_RALT,
                                    SDL_SCANCODE_LGUI,     SDL_SCANCODE_RGUI,         SDL_SCANCODE_MODE,
                                    SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_SCROLLLOCK};
  for (SDL_Scancode key : held_back) EXPECT_FALSE(host::puts_keystroke(key)) << SDL_GetScancodeName(key);
  // Keys that type no character, such as F1, Left and Pause, count as keystrokes too.
  const SDL_Scancode keystrokes[] = {SDL_SCANCODE_A,  SDL_SCANCODE_SPACE,    SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN,
                                     SDL_SCANCODE_F1, SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_LEFT,   SDL_SCANCODE_PAUSE};
  for (SDL_Scancode key : keystrokes) EXPECT_TRUE(host::puts_keystroke(key)) << SDL_GetScancodeName(key);
}

TEST(WindowKeys, AltEnterIsTheFullScreenSwitchAndNothingElseIs) {
  // The scancode stays zero, so the answer has to come from sym and mod alone.
  auto key = [](SDL_Keycode sym, Uint16 mod) {
    SDL_Keysym k{};
    k.sym = sym;
    k.mod = mod;
    return k;
  };
  EXPECT_TRUE(host::toggles_full_screen(key(SDLK_RETURN, KMOD_LALT)));
  // mod also carries the lock states: with Num Lock on, Alt must be found by its bit, not by
  // comparing the whole value.
  EXPECT_TRUE(host::toggles_full_screen(key(SDLK_RETURN, KMOD_RALT | KMOD_NUM)));
  EXPECT_TRUE(host::toggles_full_screen(key(SDLK_KP_ENTER, KMOD_LALT)));
  // Each refusal misses one half of the pair: Enter without Alt, then Alt without Enter.
  EXPECT_FALSE(host::toggles_full_screen(key(SDLK_RETURN, KMOD_NONE)));
  EXPECT_FALSE(host::toggles_full_screen(key(SDLK_RETURN, KMOD_LCTRL)));
  EXPECT_FALSE(host::toggles_full_screen(key(SDLK_a, KMOD_LALT)));
}

}  // namespace
