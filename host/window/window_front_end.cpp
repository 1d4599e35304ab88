// SPDX-License-Identifier: MIT
#include "host/window/window_front_end.h"

#include <SDL.h>

#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>
#include <utility>

#if BLOB_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#endif

#include "host/window/window_keys.h"
#include "machine/dac_colour.h"
#include "picture/picture_fit.h"
#include "picture/sharp_scaling.h"
#include "process_end/shutdown.h"

namespace host {

using picture::fit_picture;
using picture::integer_prescale;
using picture::PictureRect;
using picture::SharpPainter;

namespace {

constexpr int kScreenWidth = machine::kScreenImageWidth;
constexpr int kScreenHeight = machine::kScreenImageHeight;
constexpr int kTubeHeight = 240;       // 4:3 at the screen's width
constexpr int kLargestStartScale = 4;  // the first window: at most 1280 x 960
constexpr int kSmallestWindow = 64;
// How long the main thread sleeps when no event wakes it (a wake-up is pushed
// for every new frame, so this is only a safety net).
constexpr Uint32 kIdleWaitMilliseconds = 100;
constexpr int kUnlimitedTexture = 16384;

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The largest whole-number scale of the 4:3 picture that fits in nine tenths
// of the desktop, at least 1.
int starting_scale() {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  const int scale = std::min(usable.w * 9 / 10 / kScreenWidth, usable.h * 9 / 10 / kTubeHeight);
  return std::clamp(scale, 1, kLargestStartScale);
}

// Whether the Wayland display `name` has its socket: the path itself when
// absolute, else in XDG_RUNTIME_DIR, where the Wayland library looks.
bool wayland_socket_exists(const char* name) {
  std::string path = name;
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime != '/') return false;
    path = std::string(runtime) + "/" + path;
  }
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Starts SDL's video on a display a person sees: the one SDL_VIDEODRIVER
// names, else X11 where DISPLAY is set, else Wayland where WAYLAND_DISPLAY
// is. Left to itself SDL would fall back to an invisible offscreen driver.
bool start_video(std::string& error) {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked != nullptr && *asked != '\0') {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    error = SDL_GetError();
    return false;
  }
  error = "no display";
  for (const auto& [variable, driver] : {std::pair{"DISPLAY", "x11"}, std::pair{"WAYLAND_DISPLAY", "wayland"}}) {
    const char* display = std::getenv(variable);
    if (display == nullptr || *display == '\0') continue;
    if (std::strcmp(driver, "wayland") == 0 && !wayland_socket_exists(display)) {
      // The Wayland library would print its own line about it first.
      error = std::string("the display ") + display + " could not be opened";
      continue;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    // SDL says only that the driver is not available: here that means no
    // server answered at the name given.
    error = SDL_GetError();
    if (error == std::string(driver) + " not available") {
      error = std::string("the display ") + display + " could not be opened";
    }
  }
  return false;
}

// While alive, a write to a broken connection on this thread fails with
// EPIPE instead of raising SIGPIPE; a SIGPIPE raised meanwhile is taken
// back.
class XWritesOnly {
 public:
  XWritesOnly() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~XWritesOnly() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&previous_, SIGPIPE) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{0, 0};
      sigtimedwait(&pipe_, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  XWritesOnly(const XWritesOnly&) = delete;
  XWritesOnly& operator=(const XWritesOnly&) = delete;

 private:
  sigset_t pipe_, previous_;
};

// Whether `renderer` draws on the processor: SDL's own software renderer, or
// OpenGL on one of Mesa's software rasterizers.
bool renders_in_software(const SDL_RendererInfo& info) {
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (info.name == nullptr || std::string_view(info.name).substr(0, 6) != "opengl") return false;
  if (SDL_GL_GetCurrentContext() == nullptr) return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  const std::string_view renderer(name);
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer.find(software) != std::string_view::npos) return true;
  }
  return false;
}

// The window's own pixels, where they are 32 bits each.
SDL_Surface* window_pixels(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return nullptr;
  return surface;
}

#if BLOB_HAVE_X11
// The X server went away (it ended, or the connection broke): Xlib would
// print its own report and exit. One line instead, everything registered
// given back, status 1. Any thread may get here; the first one speaks.
char g_display_name[256] = "";

int on_display_lost(Display*) {
  static std::atomic<bool> reported{false};
  if (!reported.exchange(true)) {
    char line[sizeof g_display_name + 64] = "blob: the display ";
    std::strcat(line, g_display_name);
    std::strcat(line, " went away\n");
    (void)!write(STDERR_FILENO, line, std::strlen(line));
    process_end::run_shutdown_steps();
  }
  _exit(1);
}

// Whether the window's X display runs without a window manager. Full screen
// is the window manager's to give (SDL asks it for it); without one the
// window keeps its size while SDL draws for the screen's.
bool without_window_manager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return true;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                     &count, &after, &data);
  const bool present = got == Success && data != nullptr && count == 1;
  if (data != nullptr) XFree(data);
  return !present;
}

void report_lost_display() {
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") != 0) return;
  const char* display = std::getenv("DISPLAY");
  std::strncat(g_display_name, display != nullptr ? display : "", sizeof g_display_name - 1);
  XSetIOErrorHandler(on_display_lost);
}
#endif

// The picture's colours as the window's pixels: `pack` makes one of an
// 8-bit red, green and blue.
template <typename Pack>
std::array<uint32_t, machine::kScreenImagePaletteEntries> pixel_colours(const Picture& picture, Pack pack) {
  struct Rgb {
    uint8_t red, green, blue;
  };
  std::array<Rgb, machine::kScreenImagePaletteEntries> widened;
  machine::widen_palette(picture.palette.data(), widened.data());
  std::array<uint32_t, machine::kScreenImagePaletteEntries> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = pack(widened[i].red, widened[i].green, widened[i].blue);
  return colours;
}

}  // namespace

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(std::string& error) {
  // Ctrl+C and SIGTERM are the shutdown registry's: SDL would turn them
  // into a quit event, which here is a keystroke.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's own pixels, where used, straight to the display: never
  // through a renderer (which would be a software one here).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!start_video(error)) return nullptr;
#if BLOB_HAVE_X11
  report_lost_display();
#endif
  std::unique_ptr<WindowFrontEnd> front_end(new WindowFrontEnd);
  const int scale = starting_scale();
  front_end->window_ = SDL_CreateWindow("blob", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                                        kTubeHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (front_end->window_ == nullptr) {
    error = sdl_error("no window");
    return nullptr;
  }
  SDL_SetWindowMinimumSize(front_end->window_, kSmallestWindow, kSmallestWindow);
  front_end->renderer_ =
      SDL_CreateRenderer(front_end->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (front_end->renderer_ == nullptr) {
    front_end->renderer_ = SDL_CreateRenderer(front_end->window_, -1, 0);  // any, even in software
  }
  if (front_end->renderer_ == nullptr) {
    error = sdl_error("no renderer");
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(front_end->renderer_, &info);
  if (renders_in_software(info)) {
    // Paint into the window itself.
    SDL_DestroyRenderer(front_end->renderer_);
    front_end->renderer_ = nullptr;
    if (window_pixels(front_end->window_) != nullptr) {
      front_end->painted_ = true;
    } else {
      front_end->renderer_ = SDL_CreateRenderer(front_end->window_, -1, 0);
      if (front_end->renderer_ == nullptr) {
        error = sdl_error("no renderer");
        return nullptr;
      }
      SDL_GetRendererInfo(front_end->renderer_, &info);
    }
  }
  front_end->render_targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  front_end->max_texture_width_ = info.max_texture_width > 0 ? info.max_texture_width : kUnlimitedTexture;
  front_end->max_texture_height_ = info.max_texture_height > 0 ? info.max_texture_height : kUnlimitedTexture;
  if (!front_end->painted_) {
    front_end->screen_ = SDL_CreateTexture(front_end->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           kScreenWidth, kScreenHeight);
  }
  if (!front_end->painted_ && front_end->screen_ == nullptr) {
    error = sdl_error("no texture");
    return nullptr;
  }
  front_end->wake_event_ = SDL_RegisterEvents(1);
  if (front_end->wake_event_ == static_cast<Uint32>(-1)) {
    error = sdl_error("no event");
    return nullptr;
  }
  SDL_StopTextInput();  // plain key events only, no input method in between
  front_end->draw(Picture{}, true);
  return front_end;
}

WindowFrontEnd::~WindowFrontEnd() {
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  if (screen_ != nullptr) SDL_DestroyTexture(screen_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

int WindowFrontEnd::run(const std::function<void()>& program) {
  std::thread worker([&] {
    process_end::ShutdownSignalsHeldOff signals_go_to_the_main_thread;
    program();
    program_done_ = true;
    wake();
  });
  // This thread writes only to the display: a connection that broke is the
  // display gone (a one-line report and status 1), not a closed pipe on
  // standard output (which ends the process by SIGPIPE).
  XWritesOnly x_writes_only;
  Picture picture;
  bool redraw = true;
  while (!program_done_) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, kIdleWaitMilliseconds)) {
      handle(event, redraw);
      while (SDL_PollEvent(&event)) handle(event, redraw);
    }
    if (title_changed_.exchange(false)) {
      std::lock_guard<std::mutex> lock(title_lock_);
      SDL_SetWindowTitle(window_, title_.c_str());
    }
    wake_pending_ = false;  // before taking, so a frame put after this wakes us again
    const bool out_of_sight = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
    out_of_sight_ = out_of_sight;
    if (out_of_sight) continue;  // shown again, the window's event asks for a redraw
    const bool new_frame = latest_.take(picture);
    if (new_frame || redraw) {
      draw(picture, redraw);
      redraw = false;
    }
  }
  worker.join();
  return 0;
}

void WindowFrontEnd::vertical_retrace(const machine::ScreenImage& image, bool changed) {
  if (!changed && image.mode == last_mode_) return;
  last_mode_ = image.mode;
  latest_.put(image);
  if (!out_of_sight_) wake();
}

void WindowFrontEnd::program_message(const char* text) {
  std::string line = "blob: ";
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    const auto byte = static_cast<unsigned char>(*c);
    line += byte < 0x20 || byte == 0x7F ? ' ' : *c;
  }
  line.erase(line.find_last_not_of(' ') + 1);
  {
    std::lock_guard<std::mutex> lock(title_lock_);
    title_ = std::move(line);
  }
  title_changed_ = true;
  wake();
}

void WindowFrontEnd::wake() {
  if (wake_pending_.exchange(true)) return;
  SDL_Event event{};
  event.type = wake_event_;
  XWritesOnly x_writes_only;  // the wake-up may go through the display
  SDL_PushEvent(&event);
}

void WindowFrontEnd::handle(const SDL_Event& event, bool& redraw) {
  switch (event.type) {
    case SDL_QUIT:
      keystroke_ = true;
      break;
    case SDL_KEYDOWN:
      if (toggles_full_screen(event.key.keysym)) {
        if (event.key.repeat == 0) {
          toggle_full_screen();
          redraw = true;
        }
      } else if (puts_keystroke(event.key.keysym.scancode)) {
        keystroke_ = true;
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) keystroke_ = true;
      redraw = true;  // exposed, resized, shown: the picture again
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      redraw = true;
      break;
    default:
      break;
  }
}

void WindowFrontEnd::toggle_full_screen() {
  if (covering_screen_) {
    // Back to where and how large it was.
    covering_screen_ = false;
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    SDL_SetWindowBordered(window_, SDL_TRUE);
    return;
  }
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
#if BLOB_HAVE_X11
  SDL_Rect screen{};
  if (!full && without_window_manager(window_) &&
      SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
    // No window manager to ask: the window itself covers the screen.
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    covering_screen_ = true;
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    return;
  }
#endif
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void WindowFrontEnd::upload(const Picture& picture) {
  const auto colours = pixel_colours(picture, [](uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | uint32_t{red} << 16 | uint32_t{green} << 8 | blue;
  });
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(screen_, nullptr, &texels, &pitch) != 0) return;
  for (int y = 0; y < kScreenHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(texels) + y * pitch);
    const uint8_t* pixels = picture.pixels.data() + y * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) row[x] = colours[pixels[x]];
  }
  SDL_UnlockTexture(screen_);
}

SDL_Texture* WindowFrontEnd::prescaled(int width, int height) {
  if (prescaled_ != nullptr && width == prescaled_width_ && height == prescaled_height_) return prescaled_;
  if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  prescaled_width_ = prescaled_ != nullptr ? width : 0;
  prescaled_height_ = prescaled_ != nullptr ? height : 0;
  if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  return prescaled_;
}

void WindowFrontEnd::paint(const Picture& picture, bool whole) {
  SDL_Surface* surface = window_pixels(window_);
  if (surface == nullptr) return;
  const PictureRect tube = fit_picture(surface->w, surface->h);
  const bool shown = picture.graphics && tube.width > 0;
  if (shown && (tube.width != painter_.width() || tube.height != painter_.height())) {
    painter_.resize(kScreenWidth, kScreenHeight, tube.width, tube.height);
    whole = true;
  }
  whole = whole || !picture_on_surface_;  // after text mode, the surface is black
  picture_on_surface_ = shown;
  if (whole || !shown) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (shown) {
    const auto colours = pixel_colours(picture, [surface](uint8_t red, uint8_t green, uint8_t blue) {
      return SDL_MapRGB(surface->format, red, green, blue);
    });
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    auto* corner = static_cast<uint8_t*>(surface->pixels) + tube.y * surface->pitch + tube.x * 4;
    const SharpPainter::Rows rows =
        painter_.paint(picture.pixels.data(), colours.data(), corner, surface->pitch, whole);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (!whole) {
      // Only the band that changed goes to the display.
      if (rows.end <= rows.first) return;
      const SDL_Rect band{tube.x, tube.y + rows.first, tube.width, rows.end - rows.first};
      SDL_UpdateWindowSurfaceRects(window_, &band, 1);
      return;
    }
  }
  SDL_UpdateWindowSurface(window_);
}

void WindowFrontEnd::draw(const Picture& picture, bool whole) {
  if (painted_) {
    paint(picture, whole);
    return;
  }
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const PictureRect tube = fit_picture(width, height);
  SDL_Texture* source = nullptr;
  if (picture.graphics && tube.width > 0) {
    upload(picture);
    source = screen_;
    // Whole-number enlargement, nearest neighbour; the smooth copy below
    // then only closes the gap to the tube's size.
    const int scale_x = integer_prescale(kScreenWidth, tube.width, max_texture_width_);
    const int scale_y = integer_prescale(kScreenHeight, tube.height, max_texture_height_);
    SDL_Texture* enlarged = nullptr;
    if (render_targets_ && (scale_x > 1 || scale_y > 1)) {
      enlarged = prescaled(kScreenWidth * scale_x, kScreenHeight * scale_y);
    }
    if (enlarged != nullptr && SDL_SetRenderTarget(renderer_, enlarged) == 0) {
      SDL_SetTextureScaleMode(screen_, SDL_ScaleModeNearest);
      SDL_RenderCopy(renderer_, screen_, nullptr, nullptr);
      source = enlarged;
    } else {
      // No render targets: nearest neighbour where it enlarges, smooth where
      // it only shrinks.
      const bool enlarges = scale_x > 1 || scale_y > 1;
      SDL_SetTextureScaleMode(screen_, enlarges ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
  }
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (source != nullptr) {
    const SDL_Rect where{tube.x, tube.y, tube.width, tube.height};
    SDL_RenderCopy(renderer_, source, nullptr, &where);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace host
