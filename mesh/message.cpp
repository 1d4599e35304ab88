#include "mesh/message.h"

#include <cstdio>

namespace mesh {

void write_message(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace mesh
