#pragma once
// The program: start-up, the frame loop and shutdown.

namespace driver {

// The program's main function: runs the demo on kMeshFileName until a key
// is pressed.
void run_demo();

// The same on the mesh file `mesh_file_name`.
void run_demo(const char* mesh_file_name);

}  // namespace driver
