// BLOB.EXE: the demo on the PC it was written for.

#include "driver/demo.h"

int main() {
  driver::run_demo();
  return 0;
}
