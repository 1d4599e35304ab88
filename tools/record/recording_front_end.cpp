#include "tools/record/recording_front_end.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/record/png_writer.h"

namespace record {

RecordingFrontEnd::RecordingFrontEnd(const RecordOptions& options)
    : options_(options), gif_timing_(options.frames), quota_(options.frames) {}

bool RecordingFrontEnd::start() {
  if (!options_.png_folder.empty()) {
    const std::string& folder = options_.png_folder;
    if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      fail("cannot make " + folder + ": " + std::strerror(errno));
      return false;
    }
    struct stat info;
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      fail(folder + " is not a folder");
      return false;
    }
  }
  if (!options_.gif_file.empty() && !gif_.open(options_.gif_file)) {
    fail(gif_.error());
    return false;
  }
  return true;
}

void RecordingFrontEnd::vertical_retrace(const machine::ScreenImage& image, bool) {
  if (failed_ || !quota_.count(image)) return;
  if (!options_.png_folder.empty()) keep_png(image);
  if (!options_.gif_file.empty()) keep_gif(image);
}

void RecordingFrontEnd::keep_png(const machine::ScreenImage& image) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%04lld.png", static_cast<long long>(quota_.counted()));
  std::string error;
  if (!write_png_frame(options_.png_folder + name, image.pixels, image.palette, error)) fail(error);
}

void RecordingFrontEnd::keep_gif(const machine::ScreenImage& image) {
  if (next_gif_frame_ >= gif_timing_.frame_count() || gif_timing_.demo_frame(next_gif_frame_) != quota_.counted() - 1) {
    return;  // left out
  }
  const auto delay = static_cast<int>(gif_timing_.delay_cs(next_gif_frame_));
  ++next_gif_frame_;
  if (!gif_.add_frame(image.pixels, image.palette, delay)) fail(gif_.error());
}

bool RecordingFrontEnd::finish() {
  if (!options_.gif_file.empty() && !gif_.close() && !failed_) fail(gif_.error());
  return !failed_;
}

void RecordingFrontEnd::fail(const std::string& error) {
  if (failed_) return;
  failed_ = true;
  error_ = error;
}

}  // namespace record
