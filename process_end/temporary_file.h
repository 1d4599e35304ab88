// SPDX-License-Identifier: MIT
#pragma once
// A file written under a temporary name and renamed onto its target once
// whole. While its name is held, the file is removed however the process
// ends: by the destructor, at exit(), on any signal that ends the process
// and on a crash (the shutdown steps of process_end/shutdown.h), so that no
// half-written file is left behind.

#include <string>

namespace process_end {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile() { remove(); }  // removes the file whose name it still holds
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Creates a new file named after `pattern` (ending in "XXXXXX", as for
  // mkstemp) and holds its name. Returns its descriptor, or -1 with errno.
  int create_unique(const std::string& pattern);

  // Holds `path`, the name of a file about to be made (the name goes before
  // the file, so that no signal finds a file without it).
  void hold(const std::string& path);

  // Renames the file onto `target` and lets go of the name. False with
  // errno when it cannot; the name is then still held.
  bool rename_onto(const std::string& target);

  // Removes the file, if a name is held, and lets go of the name.
  void remove();

  const std::string& path() const { return path_; }

 private:
  void let_go();

  std::string path_;
  struct Removal;
  Removal* removal_ = nullptr;  // what the shutdown step removes
  int step_ = -1;
};

}  // namespace process_end
