// SPDX-License-Identifier: MIT
#include "tests/tools/import/model_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>

namespace import_test {
namespace {

// Builds small test models in memory and writes them out as OBJ, STL, PLY or glTF. A model is a
// list of positions, faces that index them from 0, and optional normals matched to the positions
// by index. Builders return models by value and modifiers take their own copy, so calls can be
// chained without changing the source, as when a sphere is triangulated and then made bumpy. The
// closed shapes are wound so that their fronts look outward, which the reversing functions then
// break on purpose. The STL and glTF writers expect triangles, so quads must be split first.
Point sub(Point a, Point b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point cross(Point a, Point b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
Point unit(Point a) {
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  return {a[0] / l, a[1] / l, a[2] / l};
}

// Only the first three corners are used, so they must not lie on one line: unit divides by the
// length, which would be zero.
Point plane_normal(const Model& model, const std::vector<int>& face) {
  const Point a = model.positions[size_t(face[0])];
  return unit(cross(sub(model.positions[size_t(face[1])], a), sub(model.positions[size_t(face[2])], a)));
}

// The value is narrowed to a four-byte float and stored in the machine's own byte order. Binary
// STL and glTF both want little-endian, so this relies on such a machine.
void put_float(std::string& bytes, double value) {
  const float f = float(value);
  char raw[4];
  std::memcpy(raw, &f, 4);
  bytes.append(raw, 4);
}

// Each three bytes become four digits of six bits, and a short last group is padded. The single
// byte 77 ("M") gives 77 >> 2 = 19, "T", then (77 & 3) << 4 = 16, "Q", so the text is "TQ==". The
// uint8_t casts stop bytes above 127 from spreading sign bits over the group.
std::string base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t group = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) group |= uint32_t(uint8_t(bytes[i + 2]));
    text += kDigits[group >> 18 & 63];
    text += kDigits[group >> 12 & 63];
    text += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
    text += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return text;
}

}  // namespace

Model cube() {
  Model m;
  m.positions = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
  // Corner i + 4 lies straight above corner i. The first quad's edges (0,2,0) and (2,2,0) cross to
  // (0,0,-4), which points out of the bottom.
  m.faces = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  return m;
}

Model cube_triangles() {
  Model m = cube();
  std::vector<std::vector<int>> triangles;
  for (const auto& q : m.faces) {
    // Quad i becomes triangles 2i and 2i + 1, in the same winding, so face numbers stay
    // predictable.
    triangles.push_back({q[0], q[1], q[2]});
    triangles.push_back({q[0], q[2], q[3]});
  }
  m.faces = triangles;
  return m;
}

Model octahedron() {
  Model m;
  m.positions = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Each position is a unit vector along an axis, so it serves as its own normal.
  m.normals = m.positions;
  m.faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
  return m;
}

// The poles are single vertices, with rings - 1 circles of 2 * rings points between them. For
// rings = 4 that is 2 + 3 * 8 = 26 positions and 8 + 16 + 8 = 32 faces. At least 2 rings are
// needed, or there is no circle for the caps to use.
Model sphere(int rings) {
  Model m;
  const int segments = 2 * rings;
  m.positions.push_back({0, 0, 2});
  for (int r = 1; r < rings; ++r) {
    const double theta = std::numbers::pi * r / rings;
    for (int s = 0; s < segments; ++s) {
      const double phi = 2 * std::numbers::pi * s / segments;
      m.positions.push_back(
          {2 * std::sin(theta) * std::cos(phi), 2 * std::sin(theta) * std::sin(phi), 2 * std::cos(theta)});
    }
  }
  m.positions.push_back({0, 0, -2});
  const int south = int(m.positions.size()) - 1;
  // Circles count from 1 because index 0 is the north pole. The remainder closes the seam on
  // shared vertices: with 8 segments, at(2, 8) is 1 + 8 + 0 = 9, the same as at(2, 0).
  auto at = [&](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
  for (int s = 0; s < segments; ++s) m.faces.push_back({0, at(1, s), at(1, s + 1)});
  for (int r = 1; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) m.faces.push_back({at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)});
  }
  for (int s = 0; s < segments; ++s) m.faces.push_back({south, at(rings - 1, s + 1), at(rings - 1, s)});
  return m;
}

Model triangulated(Model model) {
  std::vector<std::vector<int>> triangles;
  for (const auto& face : model.faces) {
    // A fan from the first corner turns n corners into n - 2 triangles, which suits convex faces.
    // Writing k + 1 < size rather than subtracting from the unsigned size keeps faces of fewer
    // than three corners from wrapping round.
    for (size_t k = 1; k + 1 < face.size(); ++k) triangles.push_back({face[0], face[k], face[k + 1]});
  }
  model.faces = triangles;
  return model;
}

namespace {

// sphere(rings) triangulated, of radius 2 with gentle bumps, each position
// moved along its radius by noise of up to `noise` (seeded by `seed`) where
// `noisy(direction)` holds.
template <typename Noisy>
Model bumpy_sphere(int rings, double noise, unsigned seed, Noisy noisy) {
  Model m = triangulated(sphere(rings));
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> jitter(-noise, noise);
  for (Point& p : m.positions) {
    const Point u = unit(p);
    // The two terms add up to at most 0.12 either way, so the radius stays between 1.76 and 2.24
    // before noise.
    const double bumps =
        0.08 * std::sin(3 * u[0] + 1) * std::sin(4 * u[1]) * std::cos(2 * u[2]) + 0.04 * std::sin(7 * u[2] + 2 * u[0]);
    // A random number is drawn only where noisy holds, so a different mask shifts the sequence for
    // later positions.
    const double r = 2 * (1 + bumps) + (noisy(u) ? jitter(random) : 0.0);
    p = {u[0] * r, u[1] * r, u[2] * r};
  }
  return m;
}

}  // namespace

Model scanned_sphere(int rings, double noise, unsigned seed) {
  Model m = bumpy_sphere(rings, noise, seed, [](const Point&) { return true; });
  m.normals.assign(m.positions.size(), Point{0, 0, 0});
  for (const auto& face : m.faces) {
    const Point a = m.positions[size_t(face[0])];
    // The cross product is left unnormalised, so larger triangles weigh more in the normals of
    // their corners.
    const Point n = cross(sub(m.positions[size_t(face[1])], a), sub(m.positions[size_t(face[2])], a));
    for (int i : face) {
      for (int k = 0; k < 3; ++k) m.normals[size_t(i)][size_t(k)] += n[size_t(k)];
    }
  }
  for (Point& n : m.normals) n = unit(n);
  return m;
}

Model patchy_scan(int rings, double noise, unsigned seed) {
  return bumpy_sphere(rings, noise, seed, [](const Point& u) {
    // The mask depends on direction alone, so the patches stay put when the noise or seed changes.
    return std::sin(5 * u[0] + 1) * std::sin(4 * u[1] + 2) * std::sin(3 * u[2] + 0.5) > 0.2;
  });
}

Model sheet(int n) {
  Model m;
  for (int y = 0; y <= n; ++y) {
    for (int x = 0; x <= n; ++x) m.positions.push_back({double(x), double(y), 0});
  }
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Rows hold n + 1 points. For n = 2, the cell at x = 1, y = 1 starts at 4 and gives {4, 5,
      // 8, 7}.
      const int a = y * (n + 1) + x;
      m.faces.push_back({a, a + 1, a + n + 2, a + n + 1});
    }
  }
  return m;
}

Model reversed(Model model, bool normals_too) {
  // Reversing the corner order turns a face's front round. Without normals_too, any normals the
  // model has are left facing the old way.
  for (auto& face : model.faces) std::reverse(face.begin(), face.end());
  if (normals_too) {
    for (auto& n : model.normals) n = {-n[0], -n[1], -n[2]};
  }
  return model;
}

Model with_faces_reversed(Model model, const std::vector<int>& faces) {
  // A face listed twice is turned back to its first winding.
  for (int f : faces) {
    auto& face = model.faces[size_t(f)];
    std::reverse(face.begin(), face.end());
  }
  return model;
}

void write_obj(const Model& model, const std::string& path) {
  std::ofstream out(path);
  out << "# written by the import tests\n";
  for (const Point& p : model.positions) out << "v " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
  for (const Point& n : model.normals) out << "vn " << n[0] << ' ' << n[1] << ' ' << n[2] << '\n';
  for (const auto& face : model.faces) {
    out << 'f';
    for (int i : face) {
      // OBJ counts from 1, and a corner uses the same number for its position and normal: face {0,
      // 2, 4} becomes "f 1//1 3//3 5//5".
      out << ' ' << i + 1;
      if (!model.normals.empty()) out << "//" << i + 1;
    }
    out << '\n';
  }
}

void write_stl_ascii(const Model& model, const std::string& path) {
  std::ofstream out(path);
  // Nine significant digits are enough to recover any float exactly. STL has no shared vertices,
  // so corners can be matched again only by their positions.
  out.precision(9);
  out << "solid test\n";
  for (const auto& face : model.faces) {
    const Point n = plane_normal(model, face);
    out << " facet normal " << n[0] << ' ' << n[1] << ' ' << n[2] << "\n  outer loop\n";
    for (int i : face) {
      const Point& p = model.positions[size_t(i)];
      out << "   vertex " << p[0] << ' ' << p[1] << ' ' << p[2] << '\n';
    }
    out << "  endloop\n endfacet\n";
  }
  out << "endsolid test\n";
}

void write_stl_binary(const Model& model, const std::string& path) {
  // The layout is an 80-byte header, a four-byte count and 50 bytes per triangle, so 12 triangles
  // take 84 + 600 = 684 bytes. The header text replaces exactly 19 spaces to keep that size, and
  // does not begin with "solid", which opens an ASCII file.
  std::string bytes(80, ' ');
  bytes.replace(0, 19, "binary STL by tests");
  const uint32_t count = uint32_t(model.faces.size());
  bytes.append(reinterpret_cast<const char*>(&count), 4);
  for (const auto& face : model.faces) {
    const Point n = plane_normal(model, face);
    for (double v : n) put_float(bytes, v);
    for (int i : face) {
      for (double v : model.positions[size_t(i)]) put_float(bytes, v);
    }
    bytes.append(2, '\0');
  }
  write_text(bytes, path);
}

void write_ply(const Model& model, const std::string& path) {
  std::ofstream out(path);
  out << "ply\nformat ascii 1.0\ncomment written by the import tests\n";
  out << "element vertex " << model.positions.size() << "\nproperty float x\nproperty float y\nproperty float z\n";
  // Normals are declared here under the same condition that writes them below, since readers take
  // each row's values in the declared order.
  if (!model.normals.empty()) out << "property float nx\nproperty float ny\nproperty float nz\n";
  out << "element face " << model.faces.size() << "\nproperty list uchar int vertex_indices\nend_header\n";
  for (size_t i = 0; i < model.positions.size(); ++i) {
    const Point& p = model.positions[i];
    out << p[0] << ' ' << p[1] << ' ' << p[2];
    if (!model.normals.empty())
      out << ' ' << model.normals[i][0] << ' ' << model.normals[i][1] << ' ' << model.normals[i][2];
    out << '\n';
  }
  for (const auto& face : model.faces) {
    out << face.size();
    for (int i : face) out << ' ' << i;
    out << '\n';
  }
}

void write_gltf(const Model& model, const std::vector<Point>& offsets, const std::string& path) {
  std::string buffer;
  // The bounds start from the first position, so the model must have one. glTF requires them on
  // the position accessor.
  Point low = model.positions[0], high = model.positions[0];
  for (const Point& p : model.positions) {
    for (int k = 0; k < 3; ++k) {
      put_float(buffer, p[size_t(k)]);
      low[size_t(k)] = std::min(low[size_t(k)], p[size_t(k)]);
      high[size_t(k)] = std::max(high[size_t(k)], p[size_t(k)]);
    }
  }
  // Indices start where the positions end. For the cube in triangles that is 8 * 12 = 96, followed
  // by 36 * 2 = 72 bytes.
  const size_t positions_bytes = buffer.size();
  size_t index_count = 0;
  for (const auto& face : model.faces) {
    for (int i : face) {
      // Indices are stored in 16 bits, so they must not exceed 65535.
      const uint16_t index = uint16_t(i);
      buffer.append(reinterpret_cast<const char*>(&index), 2);
      ++index_count;
    }
  }
  std::ostringstream json;
  json << "{\"asset\":{\"version\":\"2.0\",\"generator\":\"import tests\"},\"scene\":0,\"scenes\":[{\"nodes\":[";
  for (size_t i = 0; i < offsets.size(); ++i) json << (i ? "," : "") << i;
  json << "]}],\"nodes\":[";
  for (size_t i = 0; i < offsets.size(); ++i) {
    // Each offset places the one shared mesh again, so two offsets show the model twice without
    // storing it twice.
    json << (i ? "," : "") << "{\"mesh\":0,\"translation\":[" << offsets[i][0] << ',' << offsets[i][1] << ','
         << offsets[i][2] << "]}";
  }
  json << "],\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,\"mode\":4}]}],"
       << "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" << model.positions.size()
       << ",\"type\":\"VEC3\",\"min\":[" << low[0] << ',' << low[1] << ',' << low[2] << "],\"max\":[" << high[0] << ','
       << high[1] << ',' << high[2] << "]},"
       << "{\"bufferView\":1,\"componentType\":5123,\"count\":" << index_count << ",\"type\":\"SCALAR\"}],"
       << "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" << positions_bytes << "},"
       << "{\"buffer\":0,\"byteOffset\":" << positions_bytes << ",\"byteLength\":" << buffer.size() - positions_bytes
       << "}],\"buffers\":[{\"byteLength\":" << buffer.size() << ",\"uri\":\"data:application/octet-stream;base64,"
       << base64(buffer) << "\"}]}\n";
  write_text(json.str(), path);
}

void write_text(const std::string& text, const std::string& path) {
  // Binary mode keeps newline bytes as they are, which the binary STL bytes sent through here
  // depend on.
  std::ofstream out(path, std::ios::binary);
  out << text;
}

}  // namespace import_test
