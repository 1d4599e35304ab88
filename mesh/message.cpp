// SPDX-License-Identifier: MIT
#include "mesh/message.h"

#include <cstdio>
#include <cstring>

namespace mesh {
namespace {

// Prints each message and appends it to one fixed, null-terminated buffer, which the observer then
// receives; forget_messages() empties it.
char kept[kKeptMessageBytes + 1];
size_t kept_length = 0;
bool written = false;
MessageObserver observer = nullptr;
void* observer_context = nullptr;

}  // namespace

void write_message(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
  // Set even for empty text.
  written = true;
  const size_t room = kKeptMessageBytes - kept_length;
  const size_t length = std::strlen(text);
  // With 250 bytes already kept, a 10-byte text adds only its first 5.
  const size_t taken = length < room ? length : room;
  std::memcpy(kept + kept_length, text, taken);
  kept_length += taken;
  kept[kept_length] = '\0';
  if (observer != nullptr) observer(kept, observer_context);
}

void forget_messages() {
  written = false;
  kept_length = 0;
  kept[0] = '\0';
}

bool message_written() { return written; }

const char* messages_written() { return kept; }

void observe_messages(MessageObserver new_observer, void* context) {
  // Replaces the previous observer; messages already kept are not replayed.
  observer = new_observer;
  observer_context = context;
}

}  // namespace mesh
