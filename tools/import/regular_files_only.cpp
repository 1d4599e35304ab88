// SPDX-License-Identifier: MIT
#include "tools/import/regular_files_only.h"

#include <sys/stat.h>

namespace import {
namespace {

// Asks stat, which follows symbolic links, whether a path names a regular file; Exists returns
// that answer, and Open gives null for other paths without trying them.
bool regular_file(const char* path) {
  struct stat info;
  return path != nullptr && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

bool RegularFilesOnly::Exists(const char* path) const { return regular_file(path); }

Assimp::IOStream* RegularFilesOnly::Open(const char* path, const char* mode) {
  return regular_file(path) ? DefaultIOSystem::Open(path, mode) : nullptr;
}

}  // namespace import
