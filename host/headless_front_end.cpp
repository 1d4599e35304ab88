#include "host/headless_front_end.h"

#include <poll.h>
#include <unistd.h>

namespace host {

bool HeadlessFrontEnd::keystroke_waiting() {
  // Readable means a byte is there or the input is at its end; a closed
  // descriptor answers POLLNVAL, a pipe without a writer POLLHUP.
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && input.revents != 0;
}

}  // namespace host
