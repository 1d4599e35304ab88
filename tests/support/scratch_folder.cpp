// SPDX-License-Identifier: MIT
#include "tests/support/scratch_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace test {
namespace {

namespace fs = std::filesystem;

// Letters, digits, '-' and '_' only: a test's name may hold '/' (a
// parameterised case) and must not reach outside the folder.
std::string folder_safe(std::string name) {
  // The cast matters: isalnum on a negative char, as UTF-8 bytes can be, is undefined.
  for (char& c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '-' && c != '_') c = '_';
  }
  // The cut keeps a long parameterised name from overrunning the file system's limit on one path
  // component.
  return name.substr(0, 80);
}

// Outside a running test gtest has no current test, hence the fixed name.
std::string current_test_name() {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  if (info == nullptr) return "scratch";
  return std::string(info->test_suite_name()) + "-" + info->name();
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& name) {
  std::string pattern =
      (fs::temp_directory_path() / ("blob-" + folder_safe(name.empty() ? current_test_name() : name) + "-XXXXXX"))
          .string();
  // mkdtemp fills in the X's in place, so `pattern` then holds the real path. On failure path_
  // stays empty, which the destructor and InScratchFolder take as "no folder".
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a scratch folder from " << pattern;
    return;
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  if (testing::Test::HasFailure()) {
    std::fprintf(stderr, "kept for a look: %s\n", path_.c_str());
    return;
  }
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

InScratchFolder::InScratchFolder(const std::string& name) : home_(fs::current_path().string()), folder_(name) {
  if (!folder_.path().empty()) fs::current_path(folder_.path());
}

// This body runs before folder_ is destroyed, so the process has left the folder by the time it is
// removed.
InScratchFolder::~InScratchFolder() {
  std::error_code ignored;
  fs::current_path(home_, ignored);
}

}  // namespace test
