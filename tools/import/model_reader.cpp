// SPDX-License-Identifier: MIT
#include "tools/import/model_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/model_file_checks.h"
#include "tools/import/regular_files_only.h"
#include "tools/import/settings.h"
#include "tools/import/smooth_normals.h"
#include "tools/import/vertex_welding.h"

namespace import {
namespace {

using mesh_writer::TriangleMesh;

constexpr const char* kPointCloud = "no triangles in the model: it is a point cloud, with no faces to show";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
using mesh_writer::Vec3;

// Whether `path` can be opened for reading and is a regular file; else why
// not. Opened without waiting, so that a pipe with no writer does not hang.
bool can_open(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  struct stat info;
  const bool known = fstat(fd, &info) == 0;
  close(fd);
  if (known && S_ISREG(info.st_mode)) return true;
  error = known && S_ISDIR(info.st_mode) ? "cannot open: it is a folder" : "cannot open: not a regular file";
  return false;
}

// Assimp's message on one line.
std::string one_line(const char* text) {
  std::string line = text ? text : "";
  for (char& c : line) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  while (!line.empty() && (line.back() == ' ' || line.back() == '.')) line.pop_back();
  return line.empty() ? "unknown error" : line;
}

// The file's first bytes, for telling its format by its content.
std::string first_bytes(const std::string& path, size_t most) {
  std::string bytes(most, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  bytes.resize(std::fread(bytes.data(), 1, most, file));
  std::fclose(file);
  return bytes;
}

std::string whole_file(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[1 << 16];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// Why Assimp could not read `path`, in plain words where they are known:
// a file whose content is not the format its name says, a point cloud.
std::string read_failure(const Assimp::Importer& importer, const std::string& path) {
  const std::string message = one_line(importer.GetErrorString());
  const ModelFormat named = format_named_by(path);
  const ModelFormat content = format_of_content(first_bytes(path, 64 * 1024));
  const bool glb_or_gltf = (named == ModelFormat::gltf || named == ModelFormat::glb) &&
                           (content == ModelFormat::gltf || content == ModelFormat::glb);
  if (named != ModelFormat::unknown && content != ModelFormat::unknown && named != content && !glb_or_gltf) {
    return std::string("the file is not ") + format_name(named) + ", as its name says: it seems to be " +
           format_name(content);
  }
  if (message.find("Failed to determine STL storage representation") != std::string::npos) {
    return "the file is not STL, as its name says, nor any format blob-import reads";
  }
  if (message.find("No suitable reader found") != std::string::npos) {
    // Its name and its start say one format, and its reader cannot tell it is one: broken.
    if (named != ModelFormat::unknown && (content == named || glb_or_gltf)) {
      return std::string("cannot read the model: not a whole ") + format_name(named) + " file (cut short or broken)";
    }
    return "not a 3D format blob-import reads";
  }
  // Validation refuses a mesh of vertices without faces: a point cloud.
  if (message.find("There are no valid faces") != std::string::npos ||
      message.find("contains no faces") != std::string::npos) {
    return kPointCloud;
  }
  // Sorting by kind leaves nothing when every face was a point, a line or
  // repeated corners.
  if (message.find("No meshes remaining") != std::string::npos) return "no triangles in the model";
  return "cannot read the model: " + message;
}

// Whether the scene holds vertices and not one face: a point cloud.
bool point_cloud(const aiScene& scene) {
  bool vertices = false;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh& mesh = *scene.mMeshes[m];
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      if (mesh.mFaces[f].mNumIndices > 1) return false;
    }
    vertices = vertices || mesh.mNumVertices > 0;
  }
  return vertices;
}

// The faces of every mesh instance the scene's nodes place, as the file has them.
void count_faces(const aiScene& scene, ModelChanges& changes, int64_t& triangles) {
  std::vector<const aiNode*> nodes;
  if (scene.mRootNode) nodes.push_back(scene.mRootNode);
  while (!nodes.empty()) {
    const aiNode* node = nodes.back();
    nodes.pop_back();
    for (unsigned i = 0; i < node->mNumChildren; ++i) nodes.push_back(node->mChildren[i]);
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      if (node->mMeshes[i] >= scene.mNumMeshes) continue;
      const aiMesh& mesh = *scene.mMeshes[node->mMeshes[i]];
      ++changes.meshes;
      for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const unsigned corners = mesh.mFaces[f].mNumIndices;
        if (corners < 3) {
          ++changes.points_and_lines;
        } else {
          triangles += corners - 2;
          changes.polygons_triangulated += corners > 3;
        }
      }
    }
  }
}

bool usable_normal(const aiVector3D& n) {
  const double squared = double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z;
  return std::isfinite(squared) && squared > 0;
}

bool finite(const aiVector3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether a triangle has its corners somewhere (no coordinate that is not
// a number or infinite) and spans any area: corners on one line have none.
bool has_area(const aiMesh& mesh, const aiFace& face) {
  const aiVector3D& a = mesh.mVertices[face.mIndices[0]];
  const aiVector3D& b = mesh.mVertices[face.mIndices[1]];
  const aiVector3D& c = mesh.mVertices[face.mIndices[2]];
  if (!finite(a) || !finite(b) || !finite(c)) return false;
  const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
  const double wx = double(c.x) - a.x, wy = double(c.y) - a.y, wz = double(c.z) - a.z;
  return uy * wz - uz * wy != 0 || uz * wx - ux * wz != 0 || ux * wy - uy * wx != 0;
}

// Every triangle of every mesh that has_area, each corner a vertex of its
// own (so that each face can be turned, and its normals with it, on its own).
// Normals are kept when every mesh has them and every one has a direction.
TriangleMesh merge_triangles(const aiScene& scene) {
  TriangleMesh merged;
  size_t triangles = 0;
  bool normals = true;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh& mesh = *scene.mMeshes[m];
    size_t mesh_triangles = 0;
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) mesh_triangles += mesh.mFaces[f].mNumIndices == 3;
    triangles += mesh_triangles;
    if (mesh_triangles > 0 && !mesh.HasNormals()) normals = false;
  }
  merged.positions.reserve(3 * triangles);
  if (normals) merged.normals.reserve(3 * triangles);
  merged.faces.reserve(triangles);
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh& mesh = *scene.mMeshes[m];
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      if (face.mNumIndices != 3) continue;
      if (!has_area(mesh, face)) continue;
      const int32_t first = int32_t(merged.positions.size());
      for (int k = 0; k < 3; ++k) {
        const aiVector3D& p = mesh.mVertices[face.mIndices[k]];
        merged.positions.push_back(Vec3{p.x, p.y, p.z});
        if (normals) {
          const aiVector3D& n = mesh.mNormals[face.mIndices[k]];
          normals = usable_normal(n);
          merged.normals.push_back(Vec3{n.x, n.y, n.z});
        }
      }
      merged.faces.push_back({first, first + 1, first + 2});
    }
  }
  if (!normals) merged.normals.clear();
  return merged;
}

// Whether every face's three normals point the same way: a faceted model's
// normals, which say nothing a face's own plane does not.
bool one_normal_per_face(const TriangleMesh& mesh) {
  for (const auto& face : mesh.faces) {
    const Vec3 a = mesh.normals[size_t(face[0])];
    for (int k = 1; k < 3; ++k) {
      const Vec3 b = mesh.normals[size_t(face[k])];
      const double along = a.x * b.x + a.y * b.y + a.z * b.z;
      if (!(along * along >= (1 - 1e-10) * (a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z)) ||
          along < 0) {
        return false;
      }
    }
  }
  return true;
}

// Unit normals. The file's normals were checked to have a direction.
void make_unit_normals(TriangleMesh& mesh) {
  for (Vec3& n : mesh.normals) {
    const double scale = 1.0 / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = Vec3{n.x * scale, n.y * scale, n.z * scale};
  }
}

// Smooth normals, made as where the file has none, at every position that
// a face whose file normals disagree with its winding touches: the file's
// normals there do not fit the surface. The rest made unit. Returns how
// many positions took made normals.
int64_t replace_disagreeing_normals(TriangleMesh& mesh, const std::vector<uint32_t>& position_ids,
                                    const std::vector<uint8_t>& disagreeing, double smooth_angle) {
  make_unit_normals(mesh);
  const std::vector<Vec3> file_normals = mesh.normals;
  make_smooth_normals(mesh, position_ids, smooth_angle);
  uint32_t positions = 0;
  for (uint32_t id : position_ids) positions = std::max(positions, id + 1);
  std::vector<uint8_t> unfit(positions, 0);
  for (size_t f = 0; f < mesh.faces.size(); ++f) {
    if (!disagreeing[f]) continue;
    for (int32_t v : mesh.faces[f]) unfit[position_ids[size_t(v)]] = 1;
  }
  for (size_t v = 0; v < mesh.normals.size(); ++v) {
    if (!unfit[position_ids[v]]) mesh.normals[v] = file_normals[v];
  }
  int64_t count = 0;
  for (uint8_t u : unfit) count += u;
  return count;
}

bool read_scene(const std::string& path, NormalsChoice normals, double smooth_angle, TriangleMesh& mesh,
                ModelChanges& changes, std::string& error) {
  Assimp::Importer importer;
  importer.SetIOHandler(new RegularFilesOnly);  // the importer's to delete
  importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS,
                              aiComponent_TANGENTS_AND_BITANGENTS | aiComponent_COLORS | aiComponent_TEXCOORDS |
                                  aiComponent_BONEWEIGHTS | aiComponent_ANIMATIONS | aiComponent_TEXTURES |
                                  aiComponent_LIGHTS | aiComponent_CAMERAS | aiComponent_MATERIALS);
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  importer.SetPropertyInteger(AI_CONFIG_PP_FD_REMOVE, 1);
  // The area test measures in the file's units (less than 1e-6 is dropped),
  // which would empty a finely cut model drawn in metres.
  importer.SetPropertyInteger(AI_CONFIG_PP_FD_CHECKAREA, 0);

  // The file as it is, checked, to count what the steps after change. An
  // OBJ that starts with a byte-order mark is read without it (Assimp's OBJ
  // reader takes the mark for part of the first line).
  const aiScene* scene = nullptr;
  const std::string start = first_bytes(path, kByteOrderMark.size());
  if (start == kByteOrderMark && format_named_by(path) == ModelFormat::obj) {
    const std::string content = whole_file(path);
    scene = importer.ReadFileFromMemory(content.data() + kByteOrderMark.size(), content.size() - kByteOrderMark.size(),
                                        aiProcess_ValidateDataStructure, "obj");
  } else {
    scene = importer.ReadFile(path, aiProcess_ValidateDataStructure);
  }
  if (!scene) {
    error = read_failure(importer, path);
    return false;
  }
  int64_t triangles = 0;
  count_faces(*scene, changes, triangles);
  if (triangles == 0) {
    error = point_cloud(*scene) ? kPointCloud : "no triangles in the model";
    return false;
  }
  if (triangles > kMaxCount / 3) {  // a vertex for each corner on the way
    error = std::to_string(triangles) + " triangles, more than blob-import can take (at most " +
            std::to_string(kMaxCount / 3) + ")";
    return false;
  }

  // Into triangles, every mesh moved to its place in the scene, the faces
  // with repeated corners and the points and lines dropped. The steps that
  // make normals and join vertices compare positions within a distance,
  // which takes seconds on a large model: those are done below, on the
  // positions as they are.
  scene =
      importer.ApplyPostProcessing(aiProcess_RemoveComponent | aiProcess_Triangulate | aiProcess_PreTransformVertices |
                                   aiProcess_SortByPType | aiProcess_FindDegenerates);
  if (!scene) {
    error = read_failure(importer, path);
    return false;
  }
  TriangleMesh merged = merge_triangles(*scene);
  if (merged.faces.empty()) {
    error = "no triangles in the model";
    return false;
  }
  changes.triangles_dropped = triangles - int64_t(merged.faces.size());
  const bool file_normals = !merged.normals.empty();
  changes.facet_normals = file_normals && one_normal_per_face(merged);
  switch (normals) {
    case NormalsChoice::automatic:
      changes.normals_made = !file_normals || changes.facet_normals;
      break;
    case NormalsChoice::file:
      changes.normals_made = !file_normals;
      break;
    case NormalsChoice::smooth:
    case NormalsChoice::flat:
      changes.normals_made = true;
      break;
  }
  const std::vector<uint32_t> position_ids = weld_positions(merged.positions);
  std::vector<uint8_t> disagreeing;
  changes.orientation = orient_pieces(merged, position_ids, &disagreeing);
  // The file's normals, though not kept, still said which way open pieces face.
  if (changes.normals_made) {
    merged.normals.clear();
    changes.orientation.normals_turned = changes.orientation.normals_disagreeing = 0;
  }

  // Normals where there are none, from the faces as they are now turned;
  // then one vertex for the corners that agree in position and normal.
  if (changes.normals_made) {
    make_smooth_normals(merged, position_ids, normals == NormalsChoice::flat ? 0.0 : smooth_angle);
  } else if (changes.orientation.normals_disagreeing > 0 && normals != NormalsChoice::file) {
    changes.normals_replaced = replace_disagreeing_normals(merged, position_ids, disagreeing, smooth_angle);
  } else {
    make_unit_normals(merged);
  }
  join_identical_vertices(merged, position_ids);
  mesh = std::move(merged);
  return true;
}

}  // namespace

bool read_model(const std::string& path, NormalsChoice normals, double smooth_angle, TriangleMesh& mesh,
                ModelChanges& changes, std::string& error) {
  if (!can_open(path, error) || !check_model_file(path, error)) return false;
  try {
    return read_scene(path, normals, smooth_angle, mesh, changes, error);
  } catch (const std::bad_alloc&) {
    error = "cannot read the model: not enough memory";
  } catch (const std::exception& e) {
    error = "cannot read the model: " + one_line(e.what());
  }
  return false;
}

bool read_model(const std::string& path, double smooth_angle, TriangleMesh& mesh, ModelChanges& changes,
                std::string& error) {
  return read_model(path, NormalsChoice::automatic, smooth_angle, mesh, changes, error);
}

}  // namespace import
