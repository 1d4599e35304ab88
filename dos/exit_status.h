#pragma once
// The exit statuses of the DOS programs beyond their own (0 after a key,
// and what each program's header says), in one list. The loader's own
// are in dos/loader/layout.inc; the build checks that both say the same
// (dos/layout_check.cpp). If one changes, change the other and the
// README's list.

namespace dos {

constexpr int kExitCannotStart = 250;  // not started: the reason on the screen
constexpr int kExitFault = 251;        // a processor fault, reported
constexpr int kExitAbort = 252;        // the runtime gave up (abort, out of memory)

}  // namespace dos
