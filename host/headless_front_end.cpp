#include "host/headless_front_end.h"

#include <poll.h>
#include <unistd.h>

namespace host {

bool HeadlessFrontEnd::keystroke_waiting() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

}  // namespace host
