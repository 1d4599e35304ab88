// SPDX-License-Identifier: MIT
#pragma once
// The PC shown in a window (SDL2): the 320 x 200 picture at 4:3 as a CRT
// showed it, scaled sharply and letterboxed, in a resizable window titled
// "blob". The program runs on its own thread at the machine's retrace rate;
// the main thread shows the newest complete frame (with vertical sync where
// the display has it) and handles the window's events. Alt+Enter switches
// full screen; any other key, or closing the window, is a keystroke.
// Where the renderer works in software (no GPU: virtual machines, remote
// desktops) the picture is painted straight into the window's pixels
// instead, which costs a fraction of it. Nothing is drawn while the window
// is minimized or hidden.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "host/latest_frame.h"
#include "machine/front_end.h"
#include "picture/sharp_painter.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace host {

class WindowFrontEnd : public machine::FrontEnd {
 public:
  // Opens the window (black until the first frame), or returns null with a
  // one-line reason in `error`. Call on the main thread.
  static std::unique_ptr<WindowFrontEnd> open(std::string& error);
  ~WindowFrontEnd() override;

  // Runs `program` on its own thread while this thread shows its frames;
  // returns 0 when it ends.
  int run(const std::function<void()>& program) override;
  // Keeps a copy of the picture for the main thread; never waits for it.
  void vertical_retrace(const machine::ScreenImage& image, bool changed) override;
  // Puts `text` (the reader's messages) in the window's title, on one line:
  // "blob: Unable to open scan.x".
  void program_message(const char* text) override;
  // True from the first keystroke or close on: nothing in the window reads it.
  bool keystroke_waiting() override { return keystroke_; }

 private:
  WindowFrontEnd() = default;
  void handle(const SDL_Event& event, bool& redraw);
  void toggle_full_screen();
  void draw(const Picture& picture, bool whole);
  void paint(const Picture& picture, bool whole);
  void upload(const Picture& picture);
  SDL_Texture* prescaled(int width, int height);
  void wake();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;     // 320 x 200, the picture as it is
  SDL_Texture* prescaled_ = nullptr;  // enlarged by whole numbers
  int prescaled_width_ = 0, prescaled_height_ = 0;
  bool render_targets_ = false;
  int max_texture_width_ = 0, max_texture_height_ = 0;
  uint32_t wake_event_ = 0;
  bool painted_ = false;  // no renderer: painted into the window's surface
  bool picture_on_surface_ = false;
  picture::SharpPainter painter_;
  int last_mode_ = -1;            // the program's thread's
  bool covering_screen_ = false;  // full screen without a window manager
  struct {
    int x, y, w, h;
  } windowed_{};  // where the window was before

  std::mutex title_lock_;
  std::string title_;  // the next title, from the program's thread
  std::atomic<bool> title_changed_{false};

  LatestFrame latest_;
  std::atomic<bool> keystroke_{false};
  std::atomic<bool> program_done_{false};
  std::atomic<bool> wake_pending_{false};
  std::atomic<bool> out_of_sight_{false};  // minimized or hidden: no wake-up per frame
};

}  // namespace host
