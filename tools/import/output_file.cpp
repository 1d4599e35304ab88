// SPDX-License-Identifier: MIT
#include "tools/import/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "tools/import/settings.h"
#include "tools/mesh_writer/x_writer.h"

namespace import {
namespace {

// The temporary file's name while it exists, for the handler below.
char* volatile temporary_name = nullptr;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Removes the temporary file, then ends the program as the signal would
// have without the handler.
void remove_temporary_and_end(int signal_number) {
  // Null while there is no temporary file to remove, as before mkstemp or after the rename.
  char* name = temporary_name;
  if (name != nullptr) unlink(name);
  // The default action goes back first, otherwise the raised signal would enter this handler again
  // instead of ending the program.
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns
}

// While it lives, Ctrl+C, SIGTERM and SIGHUP remove the temporary file
// before they end the program (where they are not ignored). The name is
// set and cleared with those signals held back, so that none comes between
// the file's making or renaming and the name's.
class TemporaryFileGuard {
 public:
  TemporaryFileGuard() {
    sigemptyset(&ending_);
    for (int s : kEndingSignals) sigaddset(&ending_, s);
    struct sigaction action {};
    action.sa_handler = remove_temporary_and_end;
    action.sa_mask = ending_;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
      sigaction(kEndingSignals[i], nullptr, &previous_[i]);
      // A signal ignored from the start stays ignored, as SIGHUP is under nohup; the old action is
      // saved either way for the destructor.
      if (previous_[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &action, nullptr);
    }
  }
  ~TemporaryFileGuard() {
    hold();
    temporary_name = nullptr;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &previous_[i], nullptr);
    release();
  }
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

  // There is one saved mask, so pairs must not nest: a second hold would save the blocked set, and
  // release would then leave the signals blocked.
  void hold() { sigprocmask(SIG_BLOCK, &ending_, &mask_); }
  void release() { sigprocmask(SIG_SETMASK, &mask_, nullptr); }
  void name(char* path) { temporary_name = path; }

 private:
  sigset_t ending_, mask_;
  struct sigaction previous_[std::size(kEndingSignals)];
};

std::string system_error(const char* what, int number) { return std::string(what) + ": " + std::strerror(number); }

// The file to replace: `target`, or the file its link names.
bool resolve_target(const std::string& target, std::string& path, mode_t& mode, std::string& error) {
  path = target;
  mode = 0666;
  struct stat info;
  if (lstat(target.c_str(), &info) != 0) {
    // A target that does not exist yet gets the mode of an ordinary new file. The umask can be
    // read only by setting it, hence two calls; with a mask of 022 the mode is 0666 & ~022 = 0644.
    if (errno == ENOENT) {
      const mode_t mask = umask(0);
      umask(mask);
      mode = 0666 & ~mask;
      return true;
    }
    error = system_error("cannot write", errno);
    return false;
  }
  // Renaming over a link would replace the link itself, so its real path is taken. Until now info
  // described the link; it is filled again for the file behind it. A link to nothing fails in
  // realpath.
  if (S_ISLNK(info.st_mode)) {
    char* real = realpath(target.c_str(), nullptr);
    if (real == nullptr) {
      error = system_error("cannot follow the link", errno);
      return false;
    }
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

  // The temporary file sits in the target's folder because rename works only within one file
  // system. For models/a.x the pattern is models/.a.x.XXXXXX; a bare a.x gives the folder "." and
  // /a.x gives "/".
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "/." + name + ".XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');
  // Declared after the buffer, so that it is destroyed first and temporary_name does not outlive
  // the characters it points to.
  TemporaryFileGuard guard;
  guard.hold();
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    const int number = errno;
    guard.release();
    error = system_error("cannot write", number);
    return false;
  }
  guard.name(temporary.data());
  guard.release();
  // Callers close the descriptor or stream first, and save errno before that, since these calls
  // may change it.
  auto fail = [&](std::string why) {
    guard.hold();
    unlink(temporary.data());
    guard.name(nullptr);
    guard.release();
    error = std::move(why);
    return false;
  };
  // mkstemp gives access to the owner alone, and fchmod ignores the umask, which is why
  // resolve_target has already applied it.
  if (fchmod(fd, mode) != 0) {
    const int number = errno;
    close(fd);
    return fail(system_error("cannot write", number));
  }
  std::FILE* out = fdopen(fd, "wb");
  if (out == nullptr) {
    const int number = errno;
    close(fd);
    return fail(system_error("cannot write", number));
  }
  // Cleared so that a failed write which sets no errno leaves 0 and is reported as EIO below.
  errno = 0;
  bool written = mesh_writer::write_x_file(mesh, out);
  int number = errno;
  const long size = written ? std::ftell(out) : -1;
  if (written && fsync(fileno(out)) != 0) {
    written = false;
    number = errno;
  }
  // fclose stands first in the condition so that it runs after a failed write too; an earlier
  // error keeps its number.
  if (std::fclose(out) != 0 && written) {
    written = false;
    number = errno;
  }
  if (!written) return fail(system_error("cannot write", number ? number : EIO));
  if (size > kMaxFileBytes) {
    return fail("the mesh takes " + std::to_string(size) + " bytes, more than blob reads (" +
                std::to_string(kMaxFileBytes) + "); try --max-triangles");
  }
  guard.hold();
  const bool renamed = std::rename(temporary.data(), path.c_str()) == 0;
  const int number_renaming = errno;
  // After a failed rename the name stays set, so a signal can still remove the file until fail
  // does.
  if (renamed) guard.name(nullptr);
  guard.release();
  if (!renamed) return fail(system_error("cannot write", number_renaming));
  return true;
}

}  // namespace import
