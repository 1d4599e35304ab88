// SPDX-License-Identifier: MIT
#include "host/import_hint.h"

#include <filesystem>

namespace host {

std::string import_hint(const std::string& mesh_file) {
  const std::filesystem::path path(mesh_file);
  const std::string extension = path.extension().string();
  if (extension.empty() || extension == ".x" || extension == ".X") return "";
  // filename() drops the folder: "models/cat.obj" suggests "cat.x", which puts the output in the
  // current folder. A name such as ".obj" has no extension and gave "" above.
  const std::string output = std::filesystem::path(path).replace_extension(".x").filename().string();
  return "blob: " + mesh_file + " is a model in another format; blob-import " + mesh_file + " -o " + output +
         " makes it a mesh blob shows\n";
}

}  // namespace host
