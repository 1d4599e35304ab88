// SPDX-License-Identifier: MIT
// BLOB.EXE: the demo on the PC it was written for. Exit status (errorlevel)
// 0; 1 when the mesh reader wrote a message; 250 when the mesh does not fit
// in the memory there is (dos/exit_status.h).

#include "dos/exit_status.h"
#include "dos/mesh_memory.h"
#include "driver/demo.h"
#include "driver/settings.h"
#include "mesh/message.h"

int main() {
  if (!dos::mesh_fits_in_memory(driver::kMeshFileName)) return dos::kExitCannotStart;
  driver::run_demo();
  return mesh::message_written() ? 1 : 0;
}
