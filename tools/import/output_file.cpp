// SPDX-License-Identifier: MIT
#include "tools/import/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "process_end/temporary_file.h"
#include "tools/import/settings.h"
#include "tools/mesh_writer/x_writer.h"

namespace import {
namespace {

// Replaces a mesh file in one step: the target is resolved to a real path and a mode, the mesh
// goes into a temporary file in the same folder, and a rename puts it in place. The size limit and
// every write error are checked before that rename, so a failure leaves the old file as it was.
std::string system_error(const char* what, int number) { return std::string(what) + ": " + std::strerror(number); }

// The file to replace: `target`, or the file its link names.
bool resolve_target(const std::string& target, std::string& path, mode_t& mode, std::string& error) {
  path = target;
  mode = 0666;
  struct stat info;
  if (lstat(target.c_str(), &info) != 0) {
    if (errno == ENOENT) {
      // The mask can only be read by setting it, so it is put back at once. With a mask of 022 a
      // new file gets 0666 & ~022 = 0644.
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
      return true;
    }
    error = system_error("cannot write", errno);
    return false;
  }
  if (S_ISLNK(info.st_mode)) {
    char* real = realpath(target.c_str(), nullptr);
    if (real == nullptr) {
      error = system_error("cannot follow the link", errno);
      return false;
    }
    // From here on the path is the link's final file, so the rename replaces that file and the
    // link itself stays.
    path = real;
    std::free(real);
    if (stat(path.c_str(), &info) != 0) {
      error = system_error("cannot write", errno);
      return false;
    }
  }
  if (!S_ISREG(info.st_mode)) {
    error = "cannot write: not a regular file";
    return false;
  }
  mode = info.st_mode & 07777;
  return true;
}

}  // namespace

bool write_mesh_file(const mesh_writer::TriangleMesh& mesh, const std::string& target, std::string& error) {
  std::string path;
  mode_t mode;
  if (!resolve_target(target, path, mode, error)) return false;

  const size_t slash = path.rfind('/');
  // The same folder keeps the rename within one file system. "m.x" gives ".", "/m.x" gives "/" and
  // "a/m.x" gives "a".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  process_end::TemporaryFile temporary;  // removed on every way out but the rename
  const int fd = temporary.create_unique(folder + "/." + name + ".XXXXXX");
  if (fd < 0) {
    error = system_error("cannot write", errno);
    return false;
  }
  if (fchmod(fd, mode) != 0) {
    error = system_error("cannot write", errno);
    close(fd);
    return false;
  }
  std::FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    error = system_error("cannot write", errno);
    close(fd);
    return false;
  }
  // Cleared so that a failure which sets no errno is reported as EIO, not as some older error.
  errno = 0;
  bool written = mesh_writer::write_x_file(mesh, out);
  int number = errno;
  const long size = written ? std::ftell(out) : -1;
  if (written && fsync(fileno(out)) != 0) {
    written = false;
    number = errno;
  }
  // Closing flushes what is still buffered, so it can fail as a write does; an earlier failure
  // keeps its own number.
  if (std::fclose(out) != 0 && written) {
    written = false;
    number = errno;
  }
  if (!written) {
    error = system_error("cannot write", number ? number : EIO);
    return false;
  }
  if (size > kMaxFileBytes) {
    error = "the mesh takes " + std::to_string(size) + " bytes, more than blob reads (" +
            std::to_string(kMaxFileBytes) + "); try --max-triangles";
    return false;
  }
  if (!temporary.rename_onto(path)) {
    error = system_error("cannot write", errno);
    return false;
  }
  return true;
}

}  // namespace import
