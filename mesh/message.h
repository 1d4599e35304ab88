// SPDX-License-Identifier: MIT
#pragma once
// The reader's messages go to standard output, each flushed as written. What
// a load wrote is also kept, so that whoever runs the program can tell that
// the file could not be used (an exit status, a window title), and an
// observer, where one is set, hears of each message as it is written.

#include <cstddef>

namespace mesh {

// Writes `text` to standard output and flushes it, keeps it (up to
// kKeptMessageBytes in all) and tells the observer.
void write_message(const char* text);

// Forgets what was written; every load starts with it.
void forget_messages();

// Whether anything was written since the last forget_messages().
bool message_written();

// What was written since then, cut at kKeptMessageBytes.
const char* messages_written();
constexpr size_t kKeptMessageBytes = 255;

// Called, on the program's thread, with messages_written() after each
// message; null for none.
using MessageObserver = void (*)(const char* messages, void* context);
void observe_messages(MessageObserver observer, void* context);

}  // namespace mesh
