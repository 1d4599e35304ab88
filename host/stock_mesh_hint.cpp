// SPDX-License-Identifier: MIT
#include "host/stock_mesh_hint.h"

#include <cstdio>
#include <system_error>
#include <utility>

#include "host/install_paths.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Wraps a front end so that the first mode change also checks the current folder for a mesh file
// and, when there is none, prints where an installed one lies. Calls are passed on to the wrapped
// object, which the wrapper owns. The installed path is worked out from the running executable's
// location; a lookup that fails ends in false or an empty string, so the hint is simply left out.
bool is_file(const fs::path& path) {
  std::error_code code;
  return fs::is_regular_file(path, code);
}

// Passes everything on to the front end it wraps; writes the hint once.
class StockMeshHint : public machine::FrontEnd {
 public:
  explicit StockMeshHint(std::unique_ptr<machine::FrontEnd> inner) : inner_(std::move(inner)) {}

  int run(const std::function<void()>& program) override { return inner_->run(program); }

  void mode_changed(int mode) override {
    // Set before the lookup, so later mode changes skip the file checks even when no hint was
    // printed.
    if (!hint_done_) {
      hint_done_ = true;
      if (!is_file(kMeshFileHere)) {
        std::error_code code;
        // A failed read gives an empty path, for which installed_stock_mesh() returns "".
        const std::string stock = installed_stock_mesh(fs::read_symlink("/proc/self/exe", code));
        if (!stock.empty()) {
          std::fputs(stock_mesh_hint(stock).c_str(), stdout);
          // Moves the hint out of the stdio buffer before the wrapped front end acts on the new
          // mode.
          std::fflush(stdout);
        }
      }
    }
    inner_->mode_changed(mode);
  }

  void vertical_retrace(const machine::ScreenImage& image, bool changed) override {
    inner_->vertical_retrace(image, changed);
  }
  bool keystroke_waiting() override { return inner_->keystroke_waiting(); }
  void program_message(const char* text) override { inner_->program_message(text); }
  void sleep_until(std::chrono::steady_clock::time_point deadline) override { inner_->sleep_until(deadline); }
  std::chrono::steady_clock::time_point now() override { return inner_->now(); }

 private:
  static constexpr char kMeshFileHere[] = "blob.x";
  std::unique_ptr<machine::FrontEnd> inner_;
  bool hint_done_ = false;
};

}  // namespace

std::string installed_stock_mesh(const fs::path& executable) {
  if (executable.empty()) return "";
  const fs::path beside = executable.parent_path() / kStockMeshFromBinFolder;
  if (!is_file(beside)) return "";
  std::error_code code;
  const fs::path tidy = fs::weakly_canonical(beside, code);
  // When tidying fails the plain joined path still serves, as it was just found to be a file.
  return (code ? beside : tidy).string();
}

std::string stock_mesh_hint(const std::string& stock_mesh) {
  return "The stock mesh is installed as " + stock_mesh + ": copy it here, or run blob " + stock_mesh + "\n";
}

std::unique_ptr<machine::FrontEnd> with_stock_mesh_hint(std::unique_ptr<machine::FrontEnd> front_end) {
  return std::make_unique<StockMeshHint>(std::move(front_end));
}

}  // namespace host
