// SPDX-License-Identifier: MIT
// blob-import: makes a 3D model file into the blob.x that blob shows.

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/import/import_options.h"
#include "tools/import/model_reader.h"
#include "tools/import/orientation.h"
#include "tools/import/output_file.h"
#include "tools/import/placement.h"
#include "tools/import/read_apart.h"
#include "tools/import/settings.h"
#include "tools/import/simplifier.h"

#if defined(__SANITIZE_ADDRESS__)
// Some of Assimp's importers leak on their error paths; the leak checker of
// a sanitizer build reports only this program's own.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }
// Keeps the leak checker from listing the suppressions it matched.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace {

// Returns the exit status, so main can report and leave in one statement.
int refuse(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "blob-import: %s: %s\n", file.c_str(), reason.c_str());
  return 1;
}

// Two significant digits, so small errors stay readable: 0.01234 gives "1.2%" and 0.00001234 gives
// "0.0012%".
std::string percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2g%%", 100 * fraction);
  return text;
}

// "N what" for each change that happened, joined with commas.
std::string changes_text(const import::ImportOptions& options, const import::ModelChanges& changes,
                         const import::Simplification& simplified, int64_t faces_turned, int64_t border_edges,
                         int64_t each_side) {
  std::vector<std::string> parts;
  // A count of zero adds nothing, so callers need no test of their own.
  auto count = [&](int64_t n, const char* one, const char* many) {
    if (n > 0) parts.push_back(std::to_string(n) + " " + (n == 1 ? one : many));
  };
  // A single mesh means nothing was merged, hence the test before counting.
  if (changes.meshes > 1) count(changes.meshes, "mesh merged", "meshes merged");
  count(changes.polygons_triangulated, "polygon triangulated", "polygons triangulated");
  if (changes.normals_made) {
    const bool flat = options.normals == import::NormalsChoice::flat;
    parts.push_back(std::string(flat ? "flat normals made" : "normals made") +
                    (changes.facet_normals && !flat ? " (the file's were one per face)" : ""));
  }
  count(faces_turned, "face turned", "faces turned");
  if (changes.orientation.normals_turned > 0) {
    parts.push_back("normals turned on " + std::to_string(changes.orientation.normals_turned) +
                    (changes.orientation.normals_turned == 1 ? " face" : " faces"));
  }
  if (changes.normals_replaced > 0) {
    parts.push_back("normals made at " + std::to_string(changes.normals_replaced) +
                    (changes.normals_replaced == 1 ? " position" : " positions") +
                    " where the file's disagreed with the faces");
  }
  count(changes.points_and_lines, "point or line dropped", "points and lines dropped");
  count(changes.triangles_dropped, "triangle dropped", "triangles dropped");
  // Three outcomes: triangles went, which is told with any shortfall against the target; none went
  // though the target was missed, told below; or nothing to tell.
  if (simplified.after < simplified.before) {
    const int64_t away = simplified.before - simplified.after;
    std::string text = std::to_string(away) + (away == 1 ? " triangle" : " triangles") + " simplified away, error " +
                       percent(simplified.error) + " of its size";
    if (simplified.creases_let_go) text += ", creases let go";
    if (!simplified.target_met) {
      text += ", " + std::to_string(simplified.after) + " kept to keep it whole (asked for " +
              std::to_string(each_side) + ")";
    }
    parts.push_back(text);
    count(simplified.folds_mended, "fold mended", "folds mended");
    count(simplified.folds_left, "fold left", "folds left");
    count(simplified.normals_made_again, "normal made again", "normals made again");
  } else if (!simplified.target_met) {
    parts.push_back("not simplified: " + std::to_string(simplified.after) + " triangles kept to keep it whole");
  }
  // Back faces cover the inside of an open model, so the border edges are mentioned only for a
  // single-sided one.
  if (options.double_sided) {
    parts.push_back("double-sided" +
                    (options.max_triangles > 0 ? ", " + std::to_string(each_side) + " triangles a side at most" : ""));
  } else if (border_edges > 0) {
    parts.push_back("open: " + std::to_string(border_edges) + (border_edges == 1 ? " border edge" : " border edges") +
                    ", its inside shows dark: try --double-sided");
  }
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

// Each step changes the one mesh in place, and the order matters: simplify, wind the faces, check
// the size, add back faces, turn upright, place, write. Writing comes after the other checks, so a
// model refused by one of them never reaches write_mesh_file.
int main(int argc, char** argv) {
  import::ImportOptions options;
  const command_line::ParseResult parsed = import::parse_import_options(argc, argv, options);
  if (const std::optional<int> status = command_line::answer(parsed, "blob-import", import::kVersion, import::kUsage)) {
    return *status;
  }
  std::string error;

  // A file grown past the size limit is a write error, reported as one.
  std::signal(SIGXFSZ, SIG_IGN);
  mesh_writer::TriangleMesh mesh;
  import::ModelChanges changes;
  if (!import::read_model_apart(options.model, options.normals, options.smooth_angle, mesh, changes, error)) {
    return refuse(options.model, error);
  }
  import::Simplification simplified;
  // add_back_faces doubles the triangles later, so each side gets half the allowance: 1001 gives
  // 500 a side, 1000 in all.
  const int64_t each_side = options.double_sided ? options.max_triangles / 2 : options.max_triangles;
  if (options.max_triangles > 0) {
    // Flat normals use an angle of 0 in place of the smoothing angle.
    const double angle = options.normals == import::NormalsChoice::flat ? 0.0 : options.smooth_angle;
    simplified = import::simplify_mesh(mesh, each_side, angle, !changes.normals_made);
    if (mesh.faces.empty()) return refuse(options.model, "no triangles left after simplifying");
  }
  // Adds the faces turned while reading to those turned now. The call also rewinds the mesh, so it
  // is needed for more than its count. Both this and the border count come before add_back_faces,
  // and so describe the model's own faces.
  const int64_t faces_turned = changes.orientation.faces_turned + import::wind_faces_to_normals(mesh);
  const int64_t border_edges = import::count_border_edges(mesh);

  const int64_t sides = options.double_sided ? 2 : 1;
  // The back faces are not there yet, so their share is worked out here; a model that is too large
  // is refused before the mesh is doubled.
  const int64_t vertices = sides * int64_t(mesh.positions.size());
  const int64_t faces = sides * int64_t(mesh.faces.size());
  // Every vertex has a line for its position and one for its normal, and every face is listed in
  // both blocks, hence the factors of 2. This is a lower bound: the real file may be larger.
  const int64_t least_bytes = 2 * vertices * import::kMinVertexLineBytes + 2 * faces * import::kMinFaceLineBytes;
  if (vertices > import::kMaxCount || faces > import::kMaxCount || least_bytes > import::kMaxFileBytes) {
    return refuse(options.model, std::to_string(vertices) + " vertices and " + std::to_string(faces) +
                                     " triangles, more than blob reads (a file of at most " +
                                     std::to_string(import::kMaxFileBytes) + " bytes); try --max-triangles");
  }
  if (options.double_sided) import::add_back_faces(mesh);
  import::turn_upright(mesh, options.up, options.front);
  if (!import::place_mesh(mesh, options.radius)) return refuse(options.model, "the whole model is one point");

  if (!import::write_mesh_file(mesh, options.output, error)) return refuse(options.output, error);
  const std::string done = changes_text(options, changes, simplified, faces_turned, border_edges, each_side);
  // Taken after the back faces were added, so the message gives the totals for both sides.
  const size_t v = mesh.positions.size(), f = mesh.faces.size();
  std::printf("%s: %zu %s, %zu %s from %s%s%s%s\n", options.output.c_str(), v, v == 1 ? "vertex" : "vertices", f,
              f == 1 ? "triangle" : "triangles", options.model.c_str(), done.empty() ? "" : " (", done.c_str(),
              done.empty() ? "" : ")");
  return 0;
}
