// SPDX-License-Identifier: MIT
#pragma once
// A fresh, empty folder of one test's own under the system's temporary
// folder. It is removed when the test passes and kept (its path printed)
// when it fails, so a person can look at what the test left.

#include <string>

namespace test {

class ScratchFolder {
 public:
  // `name` goes into the folder's name to tell tests apart; the current
  // test's name is used when it is empty.
  explicit ScratchFolder(const std::string& name = "");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  // `path() + "/" + name`.
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A scratch folder that is also the current folder while it lives (for code
// that reads or writes the current folder, as the program reads "blob.x").
// The folder in force before is made current again when it goes.
class InScratchFolder {
 public:
  explicit InScratchFolder(const std::string& name = "");
  ~InScratchFolder();
  InScratchFolder(const InScratchFolder&) = delete;
  InScratchFolder& operator=(const InScratchFolder&) = delete;

  const std::string& path() const { return folder_.path(); }
  std::string file(const std::string& name) const { return folder_.file(name); }

 private:
  std::string home_;
  ScratchFolder folder_;
};

}  // namespace test
