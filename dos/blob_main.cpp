// BLOB.EXE: the demo on the PC it was written for. Exit status 0, or 250
// when the mesh does not fit in the memory there is (dos/exit_status.h).

#include "dos/exit_status.h"
#include "dos/mesh_memory.h"
#include "driver/demo.h"
#include "driver/settings.h"

int main() {
  if (!dos::mesh_fits_in_memory(driver::kMeshFileName)) return dos::kExitCannotStart;
  driver::run_demo();
  return 0;
}
