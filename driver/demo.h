// SPDX-License-Identifier: MIT
#pragma once
// The program: start-up, the frame loop and shutdown.

namespace driver {

// The program's main function: runs the demo on kMeshFileName until a key
// is pressed.
void run_demo();

// The same on the mesh file `mesh_file_name`.
void run_demo(const char* mesh_file_name);

// One frame of the loop up to the present: turns mesh::the_mesh, orders its
// visible faces into VisibleFaceList and draws them into the FrameBuffer on
// `workers` workers (1: the single-threaded frame), with the working space
// set aside for that many (reserve_order_space, reserve_band_space). The
// count may change from one frame to the next.
void draw_frame(int workers);

}  // namespace driver
