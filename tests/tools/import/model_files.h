// SPDX-License-Identifier: MIT
#pragma once
// Small models written by the tests in the formats people bring.

#include <array>
#include <string>
#include <vector>

namespace import_test {

using Point = std::array<double, 3>;

// Faces of any corner count, counter-clockwise seen from their front.
struct Model {
  std::vector<Point> positions;
  std::vector<Point> normals;  // one per position, or none
  std::vector<std::vector<int>> faces;
};

// A cube from -1 to 1 (six quads), or split into twelve triangles.
Model cube();
Model cube_triangles();
// An octahedron with the unit normal of the sphere through it at each corner.
Model octahedron();
// A closed sphere of `rings` x 2 `rings` quads (triangles at the poles), radius 2.
Model sphere(int rings);
// A scan of a sphere of radius 2 with bumps: sphere(rings) cut into
// triangles, each position moved along its radius by gentle bumps and by
// noise of up to `noise` (seeded by `seed`), with normals made from the
// noisy faces about each position, as a scanner writes them.
Model scanned_sphere(int rings, double noise, unsigned seed);
// A scan without normals whose noise (up to `noise` along the radius) is
// in patches over a fifth of the bumpy sphere: smooth elsewhere, rough at
// the scale of a few triangles there, where faces meet at sharp angles.
Model patchy_scan(int rings, double noise, unsigned seed);
// Every face of more than three corners cut into a fan of triangles.
Model triangulated(Model model);
// A flat square of n x n quads in the z = 0 plane, facing +z.
Model sheet(int n);

// Every face's corner order reversed, and the normals reversed too when
// `normals_too`: a model that comes inside-out.
Model reversed(Model model, bool normals_too);
// The faces named reversed (a patch that came flipped).
Model with_faces_reversed(Model model, const std::vector<int>& faces);

void write_obj(const Model& model, const std::string& path);
// STL takes triangles only: each face with its plane's normal.
void write_stl_ascii(const Model& model, const std::string& path);
void write_stl_binary(const Model& model, const std::string& path);
void write_ply(const Model& model, const std::string& path);
// glTF 2.0, its one buffer embedded as base64: the model (triangles) as one
// mesh, placed by one node at each of `offsets`.
void write_gltf(const Model& model, const std::vector<Point>& offsets, const std::string& path);
void write_text(const std::string& text, const std::string& path);

}  // namespace import_test
