// BLOB.EXE: the demo on the PC it was written for. Exit status (errorlevel)
// 1 when the mesh reader wrote a message, else 0.

#include "driver/demo.h"
#include "mesh/message.h"

int main() {
  driver::run_demo();
  return mesh::message_written() ? 1 : 0;
}
