// SPDX-License-Identifier: MIT
#pragma once
// The program: start-up, the frame loop and shutdown.

#include "mesh/mesh.h"

namespace driver {

// The program's main function: runs the demo on kMeshFileName until a key
// is pressed.
void run_demo();

// The same on the mesh file `mesh_file_name`.
void run_demo(const char* mesh_file_name);

// The workers the frame of `mesh` uses on `threads` threads (one for every
// kFacesPerWorker faces, at least 1), with their working space set aside
// once, at start-up: the keyed pictures for a mesh of kKeyedFaces faces or
// more, else the sample sort's and the bands'. 1 when it cannot be had.
int reserve_frame_space(const mesh::Mesh& mesh, int threads);

// One frame of the loop up to the present: turns mesh::the_mesh and draws
// its visible faces far to near into the FrameBuffer on `workers` workers.
// One worker runs the single-threaded frame: the visible faces ordered into
// VisibleFaceList, drawn in that order. On several, a mesh of kKeyedFaces
// faces or more is drawn in keyed pictures (driver/keyed_drawing.h; in the
// builds with threads), a smaller one ordered by the sample sort and drawn
// in bands of the screen;
// either needs the space reserve_frame_space set aside. The count may
// change from one frame to the next.
void draw_frame(int workers);

}  // namespace driver
