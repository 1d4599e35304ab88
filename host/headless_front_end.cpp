#include "host/headless_front_end.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace host {

bool HeadlessFrontEnd::keystroke_waiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return false;
  // Readable also means "at its end": only a byte that is there counts.
  int waiting = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting > 0;
}

}  // namespace host
