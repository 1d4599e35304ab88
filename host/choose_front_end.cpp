// SPDX-License-Identifier: MIT
#include "host/choose_front_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/headless_front_end.h"
#include "host/terminal/terminal_front_end.h"
#if BLOB_HAVE_WINDOW
#include "host/window/window_front_end.h"
#endif

namespace host {
namespace {

#if BLOB_HAVE_WINDOW
// Whether a window is worth trying: a display is named (SDL_VIDEODRIVER
// counts as asking for one).
bool display_named() {
  // One non-empty variable is enough. A variable that is set but empty counts as unset, so an
  // empty DISPLAY alone does not lead to a window attempt.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}
#endif

// `reason` on one line: control characters become spaces.
std::string one_line(std::string reason) {
  for (char& c : reason) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there,
    // compare below 0x20 and be blanked.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return reason;
}

// Falls from window to terminal to headless, so it never returns null. The reasons gathered on the
// way decide the message at the end: `window_failure` stays empty when no window was tried, and
// then the message says nothing of one.
std::unique_ptr<machine::FrontEnd> best_front_end() {
  std::string window_failure;
#if BLOB_HAVE_WINDOW
  if (display_named()) {
    if (auto window = WindowFrontEnd::open(window_failure)) return window;
  }
#endif
  std::string terminal_refusal;
  // Null with an empty refusal is the case of no terminal at all, as opposed to one that was
  // turned down for a reason.
  std::unique_ptr<machine::FrontEnd> front_end = TerminalFrontEnd::open_controlling_terminal(terminal_refusal);
  const char* instead = "in the terminal";
  const bool front_end_is_headless = front_end == nullptr;
  if (front_end_is_headless) {
    front_end = std::make_unique<HeadlessFrontEnd>();
    instead = "without a picture";
  }
  if (!window_failure.empty()) {
    std::string reason = one_line(window_failure);
    // With window failure W and refusal R the line reads "cannot open a window (W; R for a
    // picture); running without a picture".
    if (!terminal_refusal.empty()) reason += "; " + one_line(terminal_refusal) + " for a picture";
    std::fprintf(stderr, "blob: cannot open a window (%s); running %s\n", reason.c_str(), instead);
    return front_end;
  }
  if (!terminal_refusal.empty()) {
    std::fprintf(stderr, "blob: %s for a picture; running %s\n", one_line(terminal_refusal).c_str(), instead);
    return front_end;
  }
  // Silent otherwise, but for a run nobody can see: with standard input at
  // its end that is at once over, else it waits for a byte or a signal.
  if (front_end_is_headless) std::fprintf(stderr, "blob: no display and no terminal; running %s\n", instead);
  return front_end;
}

}  // namespace

// Matching is exact and case-sensitive, and null matches nothing. `choice` is written on a match
// alone, so a caller's default survives a failed lookup. kBest has no name here: it is what
// remains when nothing is asked for.
bool front_end_choice(const char* name, FrontEndChoice& choice) {
  const struct {
    const char* name;
    FrontEndChoice choice;
  } kNames[] = {{"window", FrontEndChoice::kWindow},
                {"terminal", FrontEndChoice::kTerminal},
                {"headless", FrontEndChoice::kHeadless}};
  for (const auto& known : kNames) {
    if (name != nullptr && std::strcmp(name, known.name) == 0) {
      choice = known.choice;
      return true;
    }
  }
  return false;
}

// An explicit choice has no fallback: it gives that front end, or null with `failure` set for the
// caller to print. kBest leaves `failure` untouched, since it reports on standard error by itself.
std::unique_ptr<machine::FrontEnd> choose_front_end(FrontEndChoice choice, std::string& failure) {
  switch (choice) {
    case FrontEndChoice::kBest:
      return best_front_end();
    case FrontEndChoice::kWindow: {
#if BLOB_HAVE_WINDOW
      std::string reason;
      if (auto window = WindowFrontEnd::open(reason)) return window;
      failure = "cannot open a window (" + one_line(reason) + ")";
#else
      failure = "cannot open a window (built without SDL2; Debian: libsdl2-dev)";
#endif
      return nullptr;
    }
    case FrontEndChoice::kTerminal: {
      std::string refusal;
      if (auto terminal = TerminalFrontEnd::open_controlling_terminal(refusal)) return terminal;
      failure = refusal.empty() ? "no terminal to draw on" : one_line(refusal) + " for a picture";
      return nullptr;
    }
    case FrontEndChoice::kHeadless:
      return std::make_unique<HeadlessFrontEnd>();
  }
  // Reached when `choice` holds none of the enumerators; `failure` is then left as it was.
  return nullptr;
}

}  // namespace host
