// SPDX-License-Identifier: MIT
#pragma once
// The smallest mesh worth drawing, for tests that run the program on one.

namespace test {

// One triangle in the middle of the screen, turned toward the viewer.
constexpr char kTinyMesh[] =
    "xof 0303txt 0032\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh {\n"
    "3;\n0.3;-0.3;0.0;,\n-0.3;-0.3;0.0;,\n0.0;0.3;0.0;;\n"
    "1;\n3;0,1,2;;\n"
    "MeshNormals {\n3;\n0.2;0.1;-1.0;,\n-0.2;0.1;-1.0;,\n0.0;-0.2;-1.0;;\n"
    "1;\n3;0,1,2;;\n}\n}\n";

}  // namespace test
