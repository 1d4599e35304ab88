// SPDX-License-Identifier: MIT
// blob-import end to end: models the tests write in several formats, read
// back through the program's reader and turned as the program turns them.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "display/frame_buffer.h"
#include "driver/depth_sort.h"
#include "driver/face_drawing.h"
#include "driver/face_order.h"
#include "driver/settings.h"
#include "geometry/transform.h"
#include "mesh/mesh.h"
#include "mesh/mesh_reader.h"
#include "raster/reflection_map.h"
#include "tests/tools/import/import_run.h"
#include "tests/tools/import/model_files.h"

namespace import_test {
namespace {

namespace fs = std::filesystem;

constexpr double kStockRadius = 0.37;
constexpr int kTurns = 400;  // frames of the program's turn each mesh is checked through

// An empty folder of the test's own, in the build folder.
std::string fresh_folder(const std::string& name) {
  const std::string folder = (fs::current_path() / ("import-" + name)).string();
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Writes `model` into `folder` as model.ply or model.obj; returns the name.
std::string write_model(const Model& model, const std::string& folder, bool ply) {
  const std::string file = ply ? "model.ply" : "model.obj";
  (ply ? write_ply : write_obj)(model, folder + "/" + file);
  return file;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> files_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A mesh as the program's reader leaves it, released when done.
struct ReadBack {
  mesh::Mesh mesh{};
  explicit ReadBack(const std::string& path) { mesh::load_mesh(mesh, path.c_str()); }
  ~ReadBack() { mesh::release_mesh(mesh); }
  ReadBack(const ReadBack&) = delete;
  ReadBack& operator=(const ReadBack&) = delete;
};

struct V {
  double x, y, z;
};
V sub(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V add(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
double dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(V a) { return std::sqrt(dot(a, a)); }
V position(const mesh::Vertex& v) { return {v.x, v.y, v.z}; }
V normal(const mesh::Vertex& v) { return {v.nx, v.ny, v.nz}; }

// (b - a) x (c - a) of a face: toward its front.
V front(const mesh::Mesh& m, const mesh::Face& f) {
  const V a = position(m.vertices[f.a]);
  return cross(sub(position(m.vertices[f.b]), a), sub(position(m.vertices[f.c]), a));
}
V normal_sum(const mesh::Mesh& m, const mesh::Face& f) {
  return add(add(normal(m.vertices[f.a]), normal(m.vertices[f.b])), normal(m.vertices[f.c]));
}

// What every output must be: unit normals, every vertex within `radius` of
// the origin and one on it, every face wound to agree with its normals.
void expect_well_formed(const mesh::Mesh& m, double radius, const std::string& what) {
  ASSERT_GT(m.face_count, 0) << what;
  double farthest = 0;
  int bad_normals = 0, disagreeing = 0;
  for (int32_t i = 0; i < m.vertex_count; ++i) {
    farthest = std::max(farthest, length(position(m.vertices[i])));
    bad_normals += std::fabs(length(normal(m.vertices[i])) - 1) > 2e-6;
  }
  for (int32_t i = 0; i < m.face_count; ++i) {
    disagreeing += dot(front(m, m.faces[i]), normal_sum(m, m.faces[i])) < 0;
  }
  EXPECT_NEAR(farthest, radius, 2e-6) << what;
  EXPECT_EQ(bad_normals, 0) << what;
  EXPECT_EQ(disagreeing, 0) << what;
}

// Turns the mesh as the program does, frame after frame: every face whose
// normals point toward the viewer (at -z) is drawn and every face whose
// normals point away is not; with `on_screen`, every vertex stays on the
// screen at every turn. Faces whose normals' sum is within `edge_on` (a
// cosine) of edge-on are left out: the normals of a smooth surface lean
// across a face's plane, and a simplified surface's lean further.
void expect_fronts_toward_viewer(const mesh::Mesh& source, bool on_screen, const std::string& what,
                                 double edge_on = 0.3) {
  std::vector<mesh::Vertex> vertices(source.vertices, source.vertices + source.vertex_count);
  std::vector<mesh::Face> faces(source.faces, source.faces + source.face_count);
  mesh::Mesh m{source.vertex_count, source.face_count, vertices.data(), faces.data()};
  int wrong = 0, off_screen = 0;
  for (int frame = 0; frame < kTurns; ++frame) {
    geometry::transform_mesh(m, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                             driver::kProjectionScale);
    for (const mesh::Face& f : faces) {
      const V n = normal_sum(m, f);
      const bool toward = n.z < -edge_on * length(n), away = n.z > edge_on * length(n);
      const bool drawn = !(f.nz <= 0.0f);  // the program's visibility test
      wrong += (toward && !drawn) || (away && drawn);
    }
    if (on_screen && frame > 0) {  // the first frame projects the positions before any turn
      for (const mesh::Vertex& v : vertices) off_screen += !(v.sx >= 0 && v.sx < 320 && v.sy >= 0 && v.sy < 200);
    }
  }
  EXPECT_EQ(wrong, 0) << what << ": faces drawn from the wrong side";
  EXPECT_EQ(off_screen, 0) << what << ": vertex positions off the screen";
}

// For a convex model about the origin: faces whose front looks outward.
int inward_faces(const mesh::Mesh& m) {
  int inward = 0;
  for (int32_t i = 0; i < m.face_count; ++i) {
    const mesh::Face& f = m.faces[i];
    const V centroid = add(add(position(m.vertices[f.a]), position(m.vertices[f.b])), position(m.vertices[f.c]));
    inward += dot(front(m, f), centroid) <= 0;
  }
  return inward;
}

// Edges (pairs of positions, corners at one place being one) that are not
// shared by exactly two faces: none on a closed surface.
int edges_not_on_two_faces(const mesh::Mesh& m) {
  std::map<std::array<float, 3>, int> ids;
  std::vector<int> id(size_t(m.vertex_count));
  for (int32_t i = 0; i < m.vertex_count; ++i) {
    const mesh::Vertex& v = m.vertices[i];
    id[size_t(i)] = ids.emplace(std::array<float, 3>{v.x, v.y, v.z}, int(ids.size())).first->second;
  }
  std::map<std::pair<int, int>, int> uses;
  for (int32_t i = 0; i < m.face_count; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int a = id[size_t(mesh::corner(m.faces[i], k))], b = id[size_t(mesh::corner(m.faces[i], (k + 1) % 3))];
      ++uses[{std::min(a, b), std::max(a, b)}];
    }
  }
  int wrong = 0;
  for (const auto& [edge, count] : uses) wrong += count != 2;
  return wrong;
}

// The frames the program draws of `source` after each of the frames of its
// turn in `turns` (ascending), each into a cleared frame buffer, with a
// shading table that has no 0 in it: a 0 left in a frame is a pixel that no
// face covers.
std::vector<std::vector<uint8_t>> frames_at(const mesh::Mesh& source, const std::vector<int>& turns) {
  raster::build_reflection_map();
  for (uint8_t& value : raster::ReflectionMap) value = std::max<uint8_t>(value, 1);
  std::vector<mesh::Vertex> vertices(source.vertices, source.vertices + source.vertex_count);
  std::vector<mesh::Face> faces(source.faces, source.faces + source.face_count);
  std::vector<int32_t> storage(faces.size());
  driver::reserve_sort_space(source.face_count);
  mesh::the_mesh = mesh::Mesh{source.vertex_count, source.face_count, vertices.data(), faces.data()};
  std::vector<std::vector<uint8_t>> frames;
  for (int frame = 1, next = 0; next < int(turns.size()); ++frame) {
    geometry::transform_mesh(mesh::the_mesh, driver::kAngleA, driver::kAngleB, driver::kAngleC,
                             driver::kEyeDistance, driver::kProjectionScale);
    if (frame != turns[size_t(next)]) continue;
    ++next;
    driver::FaceList list{storage.data(), 0};
    driver::select_visible_faces(mesh::the_mesh, list);
    driver::sort_far_to_near(list);
    std::memset(display::FrameBuffer, 0, pc::kGraphicsBytes);
    driver::draw_in_order(list);
    frames.emplace_back(display::FrameBuffer, display::FrameBuffer + pc::kGraphicsBytes);
  }
  mesh::the_mesh = mesh::Mesh{};
  raster::build_reflection_map();
  return frames;
}

int covered(const std::vector<uint8_t>& frame) {
  return int(frame.size()) - int(std::count(frame.begin(), frame.end(), uint8_t(0)));
}

// Holes: pixels that `frame` leaves uncovered well inside the outline of
// `outline_frame` (those whose neighbours within `margin` pixels all are
// covered there), joined side by side into pieces.
struct Holes {
  int pixels = 0;
  int largest = 0;  // pixels in the largest piece
};

Holes holes_inside(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& outline_frame, int margin) {
  const int w = display::kScreenWidth, h = display::kScreenHeight;
  std::vector<uint8_t> hole(frame.size(), 0);
  Holes holes;
  for (int y = margin; y < h - margin; ++y) {
    for (int x = margin; x < w - margin; ++x) {
      if (frame[size_t(y * w + x)] != 0) continue;
      bool inside = true;
      for (int dy = -margin; dy <= margin && inside; ++dy) {
        for (int dx = -margin; dx <= margin && inside; ++dx) inside = outline_frame[size_t((y + dy) * w + x + dx)] != 0;
      }
      hole[size_t(y * w + x)] = inside;
      holes.pixels += inside;
    }
  }
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!hole[size_t(start)]) continue;
    int size = 0;
    stack.assign(1, start);
    hole[size_t(start)] = 0;
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      ++size;
      for (const int q : {p - 1, p + 1, p - w, p + w}) {
        if (q >= 0 && q < w * h && hole[size_t(q)]) {
          hole[size_t(q)] = 0;
          stack.push_back(q);
        }
      }
    }
    holes.largest = std::max(holes.largest, size);
  }
  return holes;
}

// Imports `model_file` in `folder` with `options`; expects success and
// one summary line naming the file written (blob.x unless -o names another).
ImportRun import_ok(const std::string& folder, const std::string& model_file,
                    std::vector<std::string> options = {}) {
  options.insert(options.begin(), model_file);
  ImportRun run = run_import(options, folder);
  EXPECT_EQ(run.status, 0) << model_file << ": " << run.err;
  EXPECT_EQ(run.err, "") << model_file;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  std::string output = "blob.x";
  for (size_t i = 0; i + 1 < options.size(); ++i) {
    if (options[i] == "-o") output = options[i + 1];
  }
  EXPECT_EQ(run.out.rfind(output + ": ", 0), 0u) << run.out;
  return run;
}

TEST(ImportFormats, EachFormatGivesAMeshTheProgramReadsAndShowsFrontOn) {
  struct Case {
    const char* file;
    void (*write)(const std::string& path);
    int32_t vertices, faces;
    std::vector<std::string> summary;  // parts the summary line must name
    bool convex;
    std::vector<std::string> options = {};
  };
  const Case cases[] = {
      // Quads and no normals: cut in two, flat sides (the cube's 90-degree
      // edges are creases at the default 80).
      {"cube.obj", [](const std::string& p) { write_obj(cube(), p); }, 24, 12,
       {"24 vertices, 12 triangles from cube.obj", "6 polygons triangulated", "normals made"}, true},
      {"cube-binary.stl", [](const std::string& p) { write_stl_binary(cube_triangles(), p); }, 24, 12,
       {"24 vertices, 12 triangles from cube-binary.stl"}, true},
      {"cube-ascii.stl", [](const std::string& p) { write_stl_ascii(cube_triangles(), p); }, 24, 12,
       {"24 vertices, 12 triangles from cube-ascii.stl"}, true},
      // The file's own normals, one per shared corner.
      {"octahedron.ply", [](const std::string& p) { write_ply(octahedron(), p); }, 6, 8,
       {"6 vertices, 8 triangles from octahedron.ply"}, true},
      // Two nodes place one mesh twice; smooth everywhere, each corner has
      // one normal.
      {"two.gltf", [](const std::string& p) { write_gltf(octahedron(), {{-3, 0, 0}, {3, 0, 0}}, p); }, 12, 16,
       {"12 vertices, 16 triangles from two.gltf", "2 meshes merged", "normals made"}, false,
       {"--smooth-angle", "180"}},
  };
  const std::string folder = fresh_folder("formats");
  for (const Case& c : cases) {
    c.write(folder + "/" + c.file);
    const ImportRun run = import_ok(folder, c.file, c.options);
    for (const std::string& part : c.summary) EXPECT_NE(run.out.find(part), std::string::npos) << run.out;
    ReadBack back(folder + "/blob.x");
    EXPECT_EQ(back.mesh.vertex_count, c.vertices) << c.file;
    EXPECT_EQ(back.mesh.face_count, c.faces) << c.file;
    expect_well_formed(back.mesh, kStockRadius, c.file);
    expect_fronts_toward_viewer(back.mesh, true, c.file);
    if (c.convex) {
      EXPECT_EQ(inward_faces(back.mesh), 0) << c.file;
    }
  }
  // Text and binary STL of the same triangles come out the same.
  import_ok(folder, "cube-ascii.stl");
  const std::string from_ascii = read_text(folder + "/blob.x");
  import_ok(folder, "cube-binary.stl");
  EXPECT_EQ(read_text(folder + "/blob.x"), from_ascii);
}

TEST(ImportFormats, TheProgramsOwnMeshComesBackWhole) {
  const std::string folder = fresh_folder("stock");
  fs::copy_file(STOCK_MESH_PATH, folder + "/stock.x");
  const ImportRun run = import_ok(folder, "stock.x");
  EXPECT_EQ(run.out, "blob.x: 2562 vertices, 5120 triangles from stock.x\n");  // nothing to put right
  ReadBack stock(folder + "/stock.x");
  ReadBack back(folder + "/blob.x");
  ASSERT_EQ(back.mesh.vertex_count, stock.mesh.vertex_count);
  ASSERT_EQ(back.mesh.face_count, stock.mesh.face_count);
  expect_well_formed(back.mesh, kStockRadius, "stock.x");
  expect_fronts_toward_viewer(back.mesh, true, "stock.x");
}

TEST(ImportFormats, TheFilesOwnNormalsAreKeptTurnedAsTheModelIs) {
  const std::string folder = fresh_folder("own-normals");
  Model model = octahedron();
  model.normals = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0.6, 0.8}, {0, 0, -1}};
  write_ply(model, folder + "/bent.ply");
  import_ok(folder, "bent.ply");
  ReadBack back(folder + "/blob.x");
  ASSERT_EQ(back.mesh.vertex_count, 6);
  // Up (+y) is up on the screen, whose rows run down, and the front (+z)
  // faces the viewer: (x, y, z) becomes (x, -y, -z), positions and normals.
  for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
    const mesh::Vertex& v = back.mesh.vertices[i];
    const V n = normal(v);
    const V p = position(v);
    const V on_axis = {p.x / kStockRadius, p.y / kStockRadius, p.z / kStockRadius};
    if (on_axis.z < -0.5) {  // the file's (0, 0, 1) corner
      EXPECT_NEAR(n.x, 0, 1e-6);
      EXPECT_NEAR(n.y, -0.6, 1e-6);
      EXPECT_NEAR(n.z, -0.8, 1e-6);
    } else {
      EXPECT_NEAR(dot(n, on_axis), 1, 1e-5) << "vertex " << i;
    }
  }
}

TEST(ImportNormals, MadeNormalsKeepCreasesSharperThanTheSmoothAngle) {
  struct Case {
    std::vector<std::string> options;
    int32_t vertices;
    bool flat;  // each normal along an axis, else along its corner's diagonal
  };
  const Case cases[] = {
      {{}, 24, true},  // default 80: the cube's 90-degree edges are creases
      {{"--smooth-angle", "89"}, 24, true},
      {{"--smooth-angle=91"}, 8, false},  // one normal at each corner
      {{"--smooth-angle", "0"}, 24, true},
  };
  const std::string folder = fresh_folder("crease");
  write_obj(cube(), folder + "/cube.obj");
  for (const Case& c : cases) {
    import_ok(folder, "cube.obj", c.options);
    ReadBack back(folder + "/blob.x");
    const std::string what = c.options.empty() ? "default" : c.options.back();
    EXPECT_EQ(back.mesh.vertex_count, c.vertices) << what;
    EXPECT_EQ(back.mesh.face_count, 12) << what;
    expect_well_formed(back.mesh, kStockRadius, what);
    for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
      const V n = normal(back.mesh.vertices[i]), p = position(back.mesh.vertices[i]);
      if (c.flat) {
        EXPECT_NEAR(std::max({std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)}), 1, 1e-6) << what;
      } else {  // each side weighs its 90 degrees at the corner, however it is cut
        const double k = 1 / std::sqrt(3.0);
        EXPECT_NEAR(n.x, p.x > 0 ? k : -k, 1e-6) << what;
        EXPECT_NEAR(n.y, p.y > 0 ? k : -k, 1e-6) << what;
        EXPECT_NEAR(n.z, p.z > 0 ? k : -k, 1e-6) << what;
      }
    }
  }
}

TEST(ImportOrientation, InsideOutAndFlippedPatchesComeOutFacingOutward) {
  struct Case {
    const char* name;
    Model model;
    bool ply;                          // PLY with the model's normals, else OBJ without
    std::vector<std::string> summary;  // parts the summary line must name
  };
  Model bad_normals = octahedron();
  bad_normals.normals = reversed(octahedron(), true).normals;
  const Case cases[] = {
      {"inside-out cube", reversed(cube(), false), false, {"12 faces turned"}},
      {"cube with two sides flipped", with_faces_reversed(cube(), {1, 4}), false, {"4 faces turned"}},
      {"sphere with a flipped patch", with_faces_reversed(sphere(8), {20, 21, 22, 28, 29, 30, 36, 37}), false,
       {"faces turned"}},
      {"inside-out octahedron, normals too", reversed(octahedron(), true), true,
       {"8 faces turned", "normals turned on 8 faces"}},
      {"octahedron wound inward, normals outward", reversed(octahedron(), false), true, {"8 faces turned"}},
      {"octahedron with inward normals", bad_normals, true, {"normals turned on 8 faces"}},
  };
  const std::string folder = fresh_folder("orientation");
  for (const Case& c : cases) {
    const std::string file = write_model(c.model, folder, c.ply);
    const ImportRun run = import_ok(folder, file);
    for (const std::string& part : c.summary) EXPECT_NE(run.out.find(part), std::string::npos) << c.name << ": " << run.out;
    ReadBack back(folder + "/blob.x");
    expect_well_formed(back.mesh, kStockRadius, c.name);
    EXPECT_EQ(inward_faces(back.mesh), 0) << c.name;
    expect_fronts_toward_viewer(back.mesh, true, c.name);
  }
}

TEST(ImportOrientation, AnOpenSheetFacesOneWayAndDoubleSidedShowsBothSides) {
  const std::string folder = fresh_folder("sheet");
  // A quarter of the squares came flipped; most face +z, toward the viewer
  // once the model is turned into the program's view.
  write_obj(with_faces_reversed(sheet(6), {0, 1, 2, 6, 7, 8, 12, 13, 14}), folder + "/sheet.obj");

  const ImportRun one_sided = import_ok(folder, "sheet.obj");
  EXPECT_NE(one_sided.out.find("open: 24 border edges, its inside shows dark: try --double-sided"),
            std::string::npos)
      << one_sided.out;
  {
    ReadBack back(folder + "/blob.x");
    ASSERT_EQ(back.mesh.face_count, 72);
    expect_well_formed(back.mesh, kStockRadius, "one-sided");
    int toward_viewer = 0;
    for (int32_t i = 0; i < back.mesh.face_count; ++i) toward_viewer += front(back.mesh, back.mesh.faces[i]).z < 0;
    EXPECT_EQ(toward_viewer, 72);
    expect_fronts_toward_viewer(back.mesh, true, "one-sided");
  }

  const ImportRun run = import_ok(folder, "sheet.obj", {"--double-sided"});
  EXPECT_NE(run.out.find("double-sided"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("open:"), std::string::npos) << run.out;
  ReadBack back(folder + "/blob.x");
  ASSERT_EQ(back.mesh.vertex_count, 2 * 49);
  ASSERT_EQ(back.mesh.face_count, 2 * 72);
  expect_well_formed(back.mesh, kStockRadius, "double-sided");
  expect_fronts_toward_viewer(back.mesh, true, "double-sided");
  // Seen from either side, one face of each pair is drawn.
  mesh::Mesh& m = back.mesh;
  for (int frame = 0; frame < 60; ++frame) {
    geometry::transform_mesh(m, driver::kAngleA, driver::kAngleB, driver::kAngleC, driver::kEyeDistance,
                             driver::kProjectionScale);
    int drawn = 0, edge_on = 0;
    for (int32_t i = 0; i < m.face_count; ++i) {
      drawn += !(m.faces[i].nz <= 0.0f);
      edge_on += std::fabs(m.faces[i].nz) < 1e-6f;
    }
    if (edge_on == 0) {
      EXPECT_EQ(drawn, 72) << "frame " << frame;
    }
  }
}

TEST(ImportPlacement, TheModelIsCentredAndScaledToTheRadius) {
  const std::string folder = fresh_folder("placement");
  Model far_away = sphere(6);
  for (auto& p : far_away.positions) p = {p[0] * 40 + 1000, p[1] * 40 - 500, p[2] * 40 + 7};
  write_obj(far_away, folder + "/far.obj");
  struct Case {
    std::vector<std::string> options;
    double radius;
  };
  const Case cases[] = {{{}, kStockRadius}, {{"--radius", "0.2"}, 0.2}, {{"--radius=1.2"}, 1.2}};
  for (const Case& c : cases) {
    import_ok(folder, "far.obj", c.options);
    ReadBack back(folder + "/blob.x");
    const std::string what = "radius " + std::to_string(c.radius);
    expect_well_formed(back.mesh, c.radius, what);
    V low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
      const V p = position(back.mesh.vertices[i]);
      low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    EXPECT_NEAR(low.x + high.x, 0, 1e-5) << what;
    EXPECT_NEAR(low.y + high.y, 0, 1e-5) << what;
    EXPECT_NEAR(low.z + high.z, 0, 1e-5) << what;
    expect_fronts_toward_viewer(back.mesh, c.radius <= kStockRadius, what);
  }
}

TEST(ImportSimplify, MaxTrianglesKeepsAtMostThatManyAndTheSurfaceClosed) {
  const std::string folder = fresh_folder("simplify");
  write_obj(sphere(24), folder + "/sphere.obj");  // 2208 triangles
  struct Case {
    std::vector<std::string> options;
    int32_t most;
    int sides;
  };
  const Case cases[] = {{{"--max-triangles", "300"}, 300, 1},
                        {{"--max-triangles=300", "--double-sided"}, 300, 2},
                        {{"--max-triangles", "5000"}, 2208, 1}};
  for (const Case& c : cases) {
    const ImportRun run = import_ok(folder, "sphere.obj", c.options);
    ReadBack back(folder + "/blob.x");
    const std::string what = c.options[0] + (c.sides == 2 ? " double-sided" : "");
    EXPECT_LE(back.mesh.face_count, c.most) << what;
    EXPECT_GE(back.mesh.face_count, c.most / 2) << what;
    EXPECT_EQ(run.out.find("simplified away") != std::string::npos, c.most < 2208) << run.out;
    EXPECT_EQ(run.out.find("150 triangles a side at most") != std::string::npos, c.sides == 2) << run.out;
    EXPECT_EQ(run.out.find("open:"), std::string::npos) << run.out;
    expect_well_formed(back.mesh, kStockRadius, what);
    expect_fronts_toward_viewer(back.mesh, true, what, 0.6);
    if (c.sides == 1) {
      EXPECT_EQ(inward_faces(back.mesh), 0) << what;
      EXPECT_EQ(2 * back.mesh.vertex_count - 4, back.mesh.face_count) << what << ": not a closed surface";
    }
  }
}

// A scan: noisy, bumpy, dense, with the noisy normals a scanner writes.
TEST(ImportSimplify, AScanSimplifiedAHundredfoldStaysClosedAndCoversTheSamePixels) {
  const std::string folder = fresh_folder("scan");
  const Model scan = scanned_sphere(128, 0.01, 7);
  const int32_t triangles = int32_t(scan.faces.size());  // 64768
  write_ply(scan, folder + "/scan.ply");
  import_ok(folder, "scan.ply", {"-o", "full.x"});
  const ImportRun run = import_ok(folder, "scan.ply", {"--max-triangles", std::to_string(triangles / 100)});
  EXPECT_NE(run.out.find(" triangles simplified away, error "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("faces turned"), std::string::npos) << run.out;  // nothing to hide
  EXPECT_EQ(run.out.find("open:"), std::string::npos) << run.out;
  ReadBack full(folder + "/full.x");
  ReadBack simple(folder + "/blob.x");
  ASSERT_EQ(full.mesh.face_count, triangles);
  EXPECT_LE(simple.mesh.face_count, triangles / 100);
  EXPECT_GE(simple.mesh.face_count, triangles / 200);
  EXPECT_EQ(edges_not_on_two_faces(simple.mesh), 0) << "not closed";
  expect_well_formed(simple.mesh, kStockRadius, "simplified scan");
  EXPECT_EQ(inward_faces(simple.mesh), 0);

  const std::vector<int> turns = {1, 57, 113, 169, 225, 281, 337, 400};
  const auto full_frames = frames_at(full.mesh, turns);
  const auto simple_frames = frames_at(simple.mesh, turns);
  for (size_t t = 0; t < turns.size(); ++t) {
    const int want = covered(full_frames[t]), got = covered(simple_frames[t]);
    EXPECT_GT(want, 5000) << "frame " << turns[t];
    EXPECT_NEAR(got, want, 0.03 * want) << "frame " << turns[t];
    // Four pixels in from the full model's outline (the simplified outline
    // lies within its error of it), no face missing or turned away: the
    // rasterizer, which truncates corners to whole pixels, may leave a
    // lone pixel where faces meet at a corner, but no hole larger.
    const Holes holes = holes_inside(simple_frames[t], full_frames[t], 4);
    EXPECT_LE(holes.largest, 1) << "frame " << turns[t];
    EXPECT_LE(holes.pixels, 2) << "frame " << turns[t];
    EXPECT_EQ(holes_inside(full_frames[t], full_frames[t], 4).pixels, 0) << "frame " << turns[t];
  }
}

TEST(ImportSimplify, WhereTheTargetCannotBeMetTheSurfaceStaysWholeAndTheSummarySaysSo) {
  struct Case {
    const char* name;
    Model model;
    bool ply;  // with the model's normals
    std::string max_triangles;
    std::vector<std::string> summary;  // parts the summary line must name
  };
  // A cube of 16 x 16 squares a side, its file normals flat: a crease round
  // every side, kept while the error allows, let go beyond.
  Model cube_grid;
  for (int side = 0; side < 6; ++side) {
    const int axis = side / 2;
    const double out = side % 2 ? 1 : -1;
    const int first = int(cube_grid.positions.size());
    for (int i = 0; i <= 16; ++i) {
      for (int j = 0; j <= 16; ++j) {
        Point p{}, n{};
        p[size_t(axis)] = out;
        p[size_t((axis + 1) % 3)] = -1 + i / 8.0;
        p[size_t((axis + 2) % 3)] = -1 + j / 8.0;
        n[size_t(axis)] = out;
        cube_grid.positions.push_back(p);
        cube_grid.normals.push_back(n);
      }
    }
    for (int i = 0; i < 16; ++i) {
      for (int j = 0; j < 16; ++j) {
        const int a = first + i * 17 + j;
        std::vector<int> quad = {a, a + 17, a + 18, a + 1};
        if (out < 0) std::reverse(quad.begin(), quad.end());
        cube_grid.faces.push_back({quad[0], quad[1], quad[2]});
        cube_grid.faces.push_back({quad[0], quad[2], quad[3]});
      }
    }
  }
  const Case cases[] = {
      {"cube to 12", cube_grid, true, "12", {"3060 triangles simplified away"}},
      {"cube to 6", cube_grid, true, "6", {"creases let go"}},
      {"sphere to 1", triangulated(sphere(12)), false, "1", {"4 kept to keep it whole (asked for 1)"}},
  };
  const std::string folder = fresh_folder("simplify-floor");
  for (const Case& c : cases) {
    const std::string file = write_model(c.model, folder, c.ply);
    const ImportRun run = import_ok(folder, file, {"--max-triangles", c.max_triangles});
    for (const std::string& part : c.summary) EXPECT_NE(run.out.find(part), std::string::npos) << c.name << ": " << run.out;
    ReadBack back(folder + "/blob.x");
    EXPECT_GE(back.mesh.face_count, 4) << c.name;
    EXPECT_EQ(edges_not_on_two_faces(back.mesh), 0) << c.name << ": not closed";
    expect_well_formed(back.mesh, kStockRadius, c.name);
  }
}

TEST(ImportSimplify, AnOpenScanKeepsItsBorderAndSaysItIsOpen) {
  const std::string folder = fresh_folder("open-scan");
  Model patch = triangulated(sheet(60));
  for (Point& p : patch.positions) p[2] = 0.8 * std::sin(p[0] / 9) * std::cos(p[1] / 7);
  write_obj(patch, folder + "/patch.obj");
  const ImportRun run = import_ok(folder, "patch.obj", {"--max-triangles", "720"});
  EXPECT_NE(run.out.find("open: 240 border edges, its inside shows dark: try --double-sided"), std::string::npos)
      << run.out;
  ReadBack back(folder + "/blob.x");
  EXPECT_LE(back.mesh.face_count, 720);
  expect_well_formed(back.mesh, kStockRadius, "patch");
  // The outline is where it was: every edge on it is still there, whole.
  int border = 0;
  std::map<std::pair<int, int>, int> uses;
  std::map<std::array<float, 3>, int> ids;
  for (int32_t f = 0; f < back.mesh.face_count; ++f) {
    int id[3];
    for (int k = 0; k < 3; ++k) {
      const mesh::Vertex& v = back.mesh.vertices[mesh::corner(back.mesh.faces[f], k)];
      id[k] = ids.emplace(std::array<float, 3>{v.x, v.y, v.z}, int(ids.size())).first->second;
    }
    for (int k = 0; k < 3; ++k) ++uses[{std::min(id[k], id[(k + 1) % 3]), std::max(id[k], id[(k + 1) % 3])}];
  }
  for (const auto& [edge, count] : uses) border += count == 1;
  EXPECT_EQ(border, 240);
  const ImportRun both = import_ok(folder, "patch.obj", {"--max-triangles", "720", "--double-sided"});
  EXPECT_EQ(both.out.find("open:"), std::string::npos) << both.out;

  // The same patch made double-sided in the file, each face twice back to
  // back: simplified as it is, neither side taken for folds.
  Model two_sided = patch;
  for (const auto& face : patch.faces) two_sided.faces.push_back({face[0], face[2], face[1]});
  write_obj(two_sided, folder + "/two-sided.obj");
  const ImportRun run2 = import_ok(folder, "two-sided.obj", {"--max-triangles", "1440"});
  EXPECT_EQ(run2.out.find("fold"), std::string::npos) << run2.out;
  ReadBack back2(folder + "/blob.x");
  EXPECT_LE(back2.mesh.face_count, 1440);
  EXPECT_GE(back2.mesh.face_count, 720);
  int facing_up = 0;
  for (int32_t f = 0; f < back2.mesh.face_count; ++f) facing_up += front(back2.mesh, back2.mesh.faces[f]).z < 0;
  EXPECT_NEAR(facing_up, back2.mesh.face_count / 2, back2.mesh.face_count / 10) << "both sides kept";
}

TEST(ImportNormals, FacetNormalsCountAsNoneAndNormalsChoosesWhere) {
  // Each face of the STL carries its plane's normal on every corner.
  const Model ball = triangulated(sphere(8));  // 114 positions, 224 triangles
  struct Case {
    const char* file;
    std::vector<std::string> options;
    int32_t vertices;  // 0: every face's corners its own, at most
    bool smooth;       // each normal along its position from the centre, else its face's
    const char* summary;
  };
  const Case cases[] = {
      {"ball.stl", {}, 114, true, "normals made (the file's were one per face)"},
      {"ball.stl", {"--smooth-angle", "180"}, 114, true, "normals made (the file's were one per face)"},
      {"ball.stl", {"--normals", "smooth"}, 114, true, "normals made"},
      {"ball.stl", {"--normals", "file"}, 0, false, nullptr},
      {"ball.stl", {"--normals=flat"}, 0, false, "flat normals made"},
      {"ball.obj", {"--normals", "flat"}, 0, false, "flat normals made"},
      {"ball.obj", {}, 114, true, "normals made"},
  };
  const std::string folder = fresh_folder("facet-normals");
  write_stl_binary(ball, folder + "/ball.stl");
  write_obj(ball, folder + "/ball.obj");
  for (const Case& c : cases) {
    std::string what = c.file;
    for (const std::string& o : c.options) what += " " + o;
    const ImportRun run = import_ok(folder, c.file, c.options);
    if (c.summary) {
      EXPECT_NE(run.out.find(c.summary), std::string::npos) << what << ": " << run.out;
    } else {
      EXPECT_EQ(run.out.find("normals made"), std::string::npos) << what << ": " << run.out;
    }
    ReadBack back(folder + "/blob.x");
    ASSERT_EQ(back.mesh.face_count, 224) << what;
    if (c.vertices) {
      EXPECT_EQ(back.mesh.vertex_count, c.vertices) << what;
    } else {
      EXPECT_GT(back.mesh.vertex_count, 114) << what;
    }
    expect_well_formed(back.mesh, kStockRadius, what);
    int off = 0;
    for (int32_t f = 0; f < back.mesh.face_count; ++f) {
      const V plane = front(back.mesh, back.mesh.faces[f]);
      for (int k = 0; k < 3; ++k) {
        const mesh::Vertex& v = back.mesh.vertices[mesh::corner(back.mesh.faces[f], k)];
        const V along = c.smooth ? position(v) : plane;
        off += dot(normal(v), along) < (c.smooth ? 0.995 : 1 - 1e-6) * length(along);
      }
    }
    EXPECT_EQ(off, 0) << what;
  }
}

TEST(ImportPlacement, UpAndFrontStandTheModelAsAYUpOneStands) {
  // A tower, taller than wide, with a nose on its front: in the file it
  // stands along `up` with the nose along `front`.
  Model tower = cube();
  for (Point& p : tower.positions) p = {p[0] * 0.5, p[1] * 2, p[2] * 0.3};
  tower.positions.push_back({0, 1.5, 0.9});  // the nose, on the front (+z) side
  tower.faces[1] = {4, 5, 8};                // the front quad becomes four triangles to the nose
  tower.faces.push_back({5, 6, 8});
  tower.faces.push_back({6, 7, 8});
  tower.faces.push_back({7, 4, 8});
  struct Case {
    std::vector<std::string> options;
    Point up, front;  // the file's directions of the tower's +y and +z
  };
  const Case cases[] = {
      {{}, {0, 1, 0}, {0, 0, 1}},
      {{"--up", "z"}, {0, 0, 1}, {0, -1, 0}},
      {{"--up=+z", "--front", "-y"}, {0, 0, 1}, {0, -1, 0}},
      {{"--up", "z", "--front", "x"}, {0, 0, 1}, {1, 0, 0}},
      {{"--up", "-z"}, {0, 0, -1}, {0, 1, 0}},
      {{"--up", "x"}, {1, 0, 0}, {0, 0, 1}},
      {{"--up", "-y", "--front", "-x"}, {0, -1, 0}, {-1, 0, 0}},
  };
  const std::string folder = fresh_folder("up");
  write_obj(tower, folder + "/tower.obj");
  import_ok(folder, "tower.obj", {"-o", "standing.x"});
  const std::string standing = read_text(folder + "/standing.x");
  {
    ReadBack back(folder + "/standing.x");
    expect_well_formed(back.mesh, kStockRadius, "standing");
    EXPECT_EQ(inward_faces(back.mesh), 0);
    // Tall on the screen, the top up (rows run down), the nose toward the viewer (at -z).
    float low_y = 1, high_y = -1, nearest_z = 1;
    for (int32_t i = 0; i < back.mesh.vertex_count; ++i) {
      low_y = std::min(low_y, back.mesh.vertices[i].y);
      high_y = std::max(high_y, back.mesh.vertices[i].y);
      nearest_z = std::min(nearest_z, back.mesh.vertices[i].z);
    }
    EXPECT_GT(high_y - low_y, 0.6);
    EXPECT_LT(nearest_z, -0.1);  // the nose
  }
  for (const Case& c : cases) {
    std::string what = "tower";
    for (const std::string& o : c.options) what += " " + o;
    // The file's coordinates: x along up x front, y along up, z along front.
    const Point& u = c.up;
    const Point& f = c.front;
    const Point r = {u[1] * f[2] - u[2] * f[1], u[2] * f[0] - u[0] * f[2], u[0] * f[1] - u[1] * f[0]};
    Model turned = tower;
    for (Point& p : turned.positions) {
      p = {p[0] * r[0] + p[1] * u[0] + p[2] * f[0], p[0] * r[1] + p[1] * u[1] + p[2] * f[1],
           p[0] * r[2] + p[1] * u[2] + p[2] * f[2]};
    }
    write_obj(turned, folder + "/turned.obj");
    import_ok(folder, "turned.obj", c.options);
    EXPECT_EQ(read_text(folder + "/blob.x"), standing) << what;
  }
  // A y-up model read as z-up lies on its back: not the same.
  import_ok(folder, "tower.obj", {"--up", "z"});
  EXPECT_NE(read_text(folder + "/blob.x"), standing);
}

// Sends `signal_number` to blob-import once the hidden file it writes
// beside blob.x appears. False when the write was done before that.
bool signalled_during_write(const std::string& folder, const std::string& model, int signal_number,
                            test::ProcessRun& run) {
  const pid_t child = test::start_process(BLOB_IMPORT_PATH, {model}, folder);
  bool sent = false;
  for (int wait = 0; wait < 60000 && !sent; ++wait) {
    for (const std::string& name : files_in(folder)) {
      if (name.rfind(".blob.x.", 0) == 0) {
        sent = kill(child, signal_number) == 0;
        break;
      }
    }
    if (!sent) {
      siginfo_t ended{};
      if (waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0) break;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  }
  run = test::finish_process(child, folder);
  return sent && run.end_signal == signal_number;
}

TEST(ImportOutput, ASignalDuringTheWriteLeavesNoTemporaryFileAndTheTargetAsItWas) {
  const std::string folder = fresh_folder("signal");
  write_obj(sphere(260), folder + "/big.obj");  // about 135000 triangles: a write of some megabytes
  const std::string previous = "the blob.x that was here\n";
  for (int signal_number : {SIGTERM, SIGINT}) {
    bool caught = false;
    for (int attempt = 0; attempt < 5 && !caught; ++attempt) {
      write_text(previous, folder + "/blob.x");
      test::ProcessRun run;
      caught = signalled_during_write(folder, "big.obj", signal_number, run);
      EXPECT_EQ(files_in(folder), std::vector<std::string>({"big.obj", "blob.x"})) << strsignal(signal_number);
      if (caught) {
        EXPECT_EQ(run.status, -1);
        EXPECT_EQ(read_text(folder + "/blob.x"), previous) << strsignal(signal_number);
      }
    }
    EXPECT_TRUE(caught) << strsignal(signal_number) << ": the write was always done first";
  }
}

TEST(ImportFormats, AnXFileInAnotherLayoutBecomesOneTheProgramReads) {
  const std::string folder = fresh_folder("x-layout");
  // Comments, a template and a frame: valid .x, but not the one layout the
  // program reads.
  write_text(
      "xof 0303txt 0032\n"
      "// a tetrahedron from another program\n"
      "template Vector {\n <3D82AB5E-62DA-11cf-AB39-0020AF71E433>\n FLOAT x;\n FLOAT y;\n FLOAT z;\n}\n"
      "Frame Root {\n"
      " FrameTransformMatrix {\n"
      "  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;\n"
      " }\n"
      " Mesh Tetra {\n"
      "  4;\n  1.0;1.0;1.0;,\n  -1.0;-1.0;1.0;,\n  -1.0;1.0;-1.0;,\n  1.0;-1.0;-1.0;;\n"
      "  4;\n  3;0,1,2;,\n  3;0,3,1;,\n  3;0,2,3;,\n  3;1,3,2;;\n"
      " }\n"
      "}\n",
      folder + "/other.x");
  {
    ReadBack direct(folder + "/other.x");
    EXPECT_EQ(direct.mesh.vertex_count, 0) << "the program reads this layout after all";
  }
  import_ok(folder, "other.x");
  ReadBack back(folder + "/blob.x");
  EXPECT_EQ(back.mesh.face_count, 4);
  expect_well_formed(back.mesh, kStockRadius, "other.x");
  EXPECT_EQ(inward_faces(back.mesh), 0);
  expect_fronts_toward_viewer(back.mesh, true, "other.x");
}

TEST(ImportErrors, TrianglesWithoutAPlaceOrAnAreaAreDroppedAndTheRestKept) {
  const std::string folder = fresh_folder("dropped");
  // A corner that is not a number, one at infinity, corners on a line and
  // a repeated corner; the last two faces are whole.
  write_text("v nan 0 0\nv 0 1 0\nv 0 0 1\nv 1 1 1\nv 2 0 0\nv inf 0 0\nv 2 2 2\nv 3 3 3\n"
             "f 1 2 3\nf 6 2 3\nf 4 7 8\nf 2 2 3\nf 2 3 4\nf 3 4 5\n",
             folder + "/holes.obj");
  const ImportRun run = import_ok(folder, "holes.obj");
  EXPECT_NE(run.out.find(", 2 triangles from holes.obj"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("4 triangles dropped"), std::string::npos) << run.out;
  ReadBack back(folder + "/blob.x");
  EXPECT_EQ(back.mesh.face_count, 2);
  expect_well_formed(back.mesh, kStockRadius, "holes.obj");
}

TEST(ImportErrors, ABadModelIsRefusedInOneLineAndNothingIsWritten) {
  struct Case {
    const char* file;
    const char* content;  // null: not made
    const char* reason;
  };
  const Case cases[] = {
      {"missing.obj", nullptr, "cannot open: No such file or directory"},
      {"noise.xyz", "these are not the vertices you are looking for\n", "not a 3D format blob-import reads"},
      {"empty.obj", "", "cannot read the model: "},
      {"out-of-range.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", "cannot read the model: "},
      {"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nl 1 2\nl 2 3\np 1\n", "no triangles in the model"},
      {"one-point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n", "no triangles in the model"},
      {"short.stl", "solid x\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n", "cannot read the model: "},
      {"points.ply", "ply\nformat ascii 1.0\nelement vertex 2\nproperty float x\nproperty float y\n"
                     "property float z\nend_header\n0 0 0\n1 1 1\n", "no triangles in the model"},
  };
  const std::string folder = fresh_folder("bad-models");
  const std::string previous = "the blob.x that was here\n";
  write_text(previous, folder + "/blob.x");
  fs::create_directory(folder + "/folder.obj");
  ASSERT_EQ(mkfifo((folder + "/pipe.stl").c_str(), 0600), 0);  // no one ever writes to it
  std::vector<Case> all(std::begin(cases), std::end(cases));
  all.push_back({"folder.obj", nullptr, "cannot open: it is a folder"});
  all.push_back({"pipe.stl", nullptr, "cannot open: not a regular file"});
  for (const Case& c : all) {
    if (c.content) write_text(c.content, folder + "/" + c.file);
    const std::vector<std::string> before = files_in(folder);
    const ImportRun run = run_import({c.file}, folder);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    const std::string start = std::string("blob-import: ") + c.file + ": " + c.reason;
    EXPECT_EQ(run.err.rfind(start, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(read_text(folder + "/blob.x"), previous) << c.file;
    EXPECT_EQ(files_in(folder), before) << c.file;
  }
}

TEST(ImportErrors, BadOptionsGiveTheUsageAndStatusTwo) {
  const std::string folder = fresh_folder("options");
  write_obj(cube(), folder + "/cube.obj");
  struct Case {
    std::vector<std::string> arguments;
    const char* reason;
  };
  const Case cases[] = {
      {{}, "no model named"},
      {{"cube.obj", "cube.obj"}, "one model at a time"},
      {{"cube.obj", "--colour"}, "unknown option '--colour'"},
      {{"cube.obj", "-q"}, "unknown option '-q'"},
      {{"cube.obj", "--radius"}, "--radius needs a value"},
      {{"cube.obj", "-o"}, "-o needs a value"},
      {{"cube.obj", "--output="}, "--output needs a non-empty file name"},
      {{"cube.obj", "--radius", "0"}, "--radius needs a number from 0.001 to 1.9, not '0'"},
      {{"cube.obj", "--radius=2"}, "--radius needs a number"},
      {{"cube.obj", "--radius", "0.3x"}, "--radius needs a number"},
      {{"cube.obj", "--radius", "nan"}, "--radius needs a number"},
      {{"cube.obj", "--max-triangles", "0"}, "--max-triangles needs a whole number"},
      {{"cube.obj", "--max-triangles", "-5"}, "--max-triangles needs a whole number"},
      {{"cube.obj", "--max-triangles", "2147483648"}, "--max-triangles needs a whole number"},
      {{"cube.obj", "--smooth-angle", "181"}, "--smooth-angle needs degrees from 0 to 180"},
      {{"cube.obj", "--double-sided=yes"}, "'--double-sided=yes' takes no value"},
      {{"cube.obj", "--help=1"}, "'--help=1' takes no value"},
      {{"cube.obj", "--double-sided", "--max-triangles", "1"}, "--double-sided writes two triangles for each one"},
      {{"cube.obj", "--normals", "shiny"}, "--normals needs file, smooth or flat, not 'shiny'"},
      {{"cube.obj", "--up", "w"}, "--up needs x, y, z, -x, -y or -z, not 'w'"},
      {{"cube.obj", "--up", "zz"}, "--up needs x, y, z"},
      {{"cube.obj", "--front="}, "--front needs x, y, z"},
      {{"cube.obj", "--up", "z", "--front", "-z"}, "--front must be across --up, not along it"},
      {{"cube.obj", "--front", "y"}, "--front must be across --up"},
  };
  for (const Case& c : cases) {
    const ImportRun run = run_import(c.arguments, folder);
    std::string what;
    for (const std::string& a : c.arguments) what += " " + a;
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_EQ(run.out, "") << what;
    EXPECT_EQ(run.err.rfind(std::string("blob-import: ") + c.reason, 0), 0u) << what << ": " << run.err;
    EXPECT_NE(run.err.find("\nusage: blob-import MODEL"), std::string::npos) << what;
  }
  EXPECT_FALSE(fs::exists(folder + "/blob.x"));

  for (const char* help : {"--help", "-h"}) {
    const ImportRun run = run_import({help}, folder);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage: blob-import MODEL", 0), 0u) << run.out;
    EXPECT_EQ(run.err, "");
  }
  const ImportRun version = run_import({"--version"}, folder);
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("blob-import ", 0), 0u) << version.out;

  // Options before or after the model, values after "=" or as the next word.
  const ImportRun spaced = run_import({"-o", "a.x", "cube.obj", "--radius", "0.25"}, folder);
  const ImportRun joined = run_import({"cube.obj", "--output=b.x", "--radius=0.25"}, folder);
  EXPECT_EQ(spaced.status, 0) << spaced.err;
  EXPECT_EQ(joined.status, 0) << joined.err;
  EXPECT_EQ(spaced.out.rfind("a.x: 24 vertices, 12 triangles from cube.obj", 0), 0u) << spaced.out;
  EXPECT_EQ(read_text(folder + "/a.x"), read_text(folder + "/b.x"));
  EXPECT_FALSE(fs::exists(folder + "/blob.x"));
}

TEST(ImportOutput, AFailedWriteLeavesTheFileThatWasThere) {
  const std::string folder = fresh_folder("failed-write");
  write_obj(sphere(16), folder + "/sphere.obj");
  const std::string previous = "the blob.x that was here\n";
  write_text(previous, folder + "/blob.x");
  const std::vector<std::string> before = files_in(folder);

  // Files may not grow past 4 KB: the mesh does not fit.
  const ImportRun full = run_import({"sphere.obj"}, folder, 4096);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.out, "");
  EXPECT_EQ(full.err.rfind("blob-import: blob.x: cannot write: File too large\n", 0), 0u) << full.err;
  EXPECT_EQ(read_text(folder + "/blob.x"), previous);
  EXPECT_EQ(files_in(folder), before);

  struct Case {
    const char* output;
    const char* reason;
  };
  fs::create_directory(folder + "/sub");
  const Case cases[] = {
      {"no-such-folder/blob.x", "blob-import: no-such-folder/blob.x: cannot write: No such file or directory\n"},
      {"sub", "blob-import: sub: cannot write: not a regular file\n"},
      {"/dev/null", "blob-import: /dev/null: cannot write: not a regular file\n"},
  };
  for (const Case& c : cases) {
    const ImportRun run = run_import({"sphere.obj", "-o", c.output}, folder);
    EXPECT_EQ(run.status, 1) << c.output;
    EXPECT_EQ(run.err, c.reason);
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(files_in(folder), std::vector<std::string>({"blob.x", "sphere.obj", "sub"}));
  EXPECT_TRUE(fs::is_empty(folder + "/sub"));

  // Once it fits, the file is replaced whole, readable as a new file would be.
  const ImportRun fits = run_import({"sphere.obj"}, folder);
  EXPECT_EQ(fits.status, 0) << fits.err;
  ReadBack back(folder + "/blob.x");
  EXPECT_EQ(back.mesh.face_count, 16 * 32 * 2 - 2 * 32);
  struct stat info;
  ASSERT_EQ(stat((folder + "/blob.x").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IRUSR, 0u);
  EXPECT_NE(info.st_mode & S_IWUSR, 0u);
}

}  // namespace
}  // namespace import_test
