// SPDX-License-Identifier: MIT
// Fuzzes the importer's reading of a model: the first byte picks the format
// the name would say (OBJ, STL, PLY, glTF, GLB, OFF, 3DS, Collada), the rest
// are the file. As in blob-import, the bytes go through the checks before
// the read here, and when they pass, into Assimp's reader (from memory, with
// that format as the hint) and the steps after it in a child process with
// bounded address space: Assimp's own crashes and failed assertions on a
// broken file end only that process, as they end only blob-import's reading
// process, and are counted. A finding is a crash or a leak in the checks, a
// read that hangs (-timeout) or this process's memory flooding
// (-rss_limit_mb, -malloc_limit_mb).

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sanitizer/common_interface_defs.h>

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/import/address_space.h"
#include "tools/import/model_file_checks.h"
#include "tools/import/regular_files_only.h"

// Some of Assimp's importers leak on their error paths: only the leaks of
// this project's own code are findings.
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

namespace {

struct Hint {
  const char* extension;
  import::ModelFormat format;
};
constexpr Hint kHints[] = {{"obj", import::ModelFormat::obj},    {"stl", import::ModelFormat::stl},
                           {"ply", import::ModelFormat::ply},    {"gltf", import::ModelFormat::gltf},
                           {"glb", import::ModelFormat::glb},    {"off", import::ModelFormat::off},
                           {"3ds", import::ModelFormat::max3ds}, {"dae", import::ModelFormat::collada}};
constexpr rlim_t kReadBytes = rlim_t(1) << 30;  // address space the read may add
constexpr rlim_t kReadSeconds = 30;             // beyond -timeout: a hang is a finding

// Touches every face's corners, as the importer's own steps do.
void walk(const aiScene& scene) {
  volatile float sum = 0;
  for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
    const aiMesh& mesh = *scene.mMeshes[m];
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
      const aiFace& face = mesh.mFaces[f];
      for (unsigned k = 0; k < face.mNumIndices; ++k) sum = sum + mesh.mVertices[face.mIndices[k]].x;
    }
  }
}

[[noreturn]] void read_in_child(std::string_view content, const char* hint) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The fuzzer's and the sanitizer's handlers are this process's parent's:
  // a crash here ends only the child, and writes no finding.
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) signal(signal_number, SIG_DFL);
  __sanitizer_set_death_callback(nullptr);
  const rlim_t space = rlim_t(import::address_space_now()) + kReadBytes;
  const rlimit memory{space, space}, seconds{kReadSeconds, kReadSeconds}, core{0, 0};
  setrlimit(RLIMIT_AS, &memory);
  setrlimit(RLIMIT_CPU, &seconds);
  setrlimit(RLIMIT_CORE, &core);
  Assimp::Importer importer;
  importer.SetIOHandler(new import::RegularFilesOnly);  // as blob-import reads
  const aiScene* scene =
      importer.ReadFileFromMemory(content.data(), content.size(), aiProcess_ValidateDataStructure, hint);
  if (scene != nullptr) {
    scene = importer.ApplyPostProcessing(aiProcess_Triangulate | aiProcess_PreTransformVertices |
                                         aiProcess_SortByPType | aiProcess_FindDegenerates);
  }
  if (scene != nullptr) walk(*scene);
  _exit(0);
}

// Reads that ended their process, printed at the end of the run.
long g_reads = 0, g_reads_ended = 0;

void report() {
  std::fprintf(stderr, "stat::import_reads: %ld\nstat::import_reads_ended_by_the_reader: %ld\n", g_reads,
               g_reads_ended);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::atexit(report);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const Hint& hint = kHints[data[0] % (sizeof kHints / sizeof *kHints)];
  const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)import::format_of_content(content);
  std::string error;
  if (!import::check_model_content(content, hint.format, error)) return 0;
  std::fflush(stderr);
  const pid_t child = fork();
  if (child < 0) return 0;
  if (child == 0) read_in_child(content, hint.extension);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  ++g_reads;
  g_reads_ended += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return 0;
}
