// SPDX-License-Identifier: MIT
#include "tools/record/recording_front_end.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pc/pc_interface.h"
#include "tools/record/png_writer.h"

namespace record {

namespace fs = std::filesystem;

namespace {

// Makes `folder` and its parents; false (saying why) if it is not a folder
// afterwards.
bool make_folders(const fs::path& folder, std::string& error) {
  std::error_code code;
  fs::create_directories(folder, code);
  // Only the code tells of a failure: create_directories also returns false when the folder is
  // already there.
  if (code) {
    error = "cannot make " + folder.string() + ": " + code.message();
    return false;
  }
  if (!fs::is_directory(folder, code)) {
    error = folder.string() + " is not a folder";
    return false;
  }
  return true;
}

// The frame number in a name the recorder gives frames ("frame-", at least
// four digits, ".png"), or -1 for any other name.
int64_t frame_number(const std::string& name, int& digits) {
  constexpr size_t kPrefix = 6, kSuffix = 4;  // "frame-", ".png"
  if (name.size() < kPrefix + 4 + kSuffix || name.compare(0, kPrefix, "frame-") != 0 ||
      name.compare(name.size() - kSuffix, kSuffix, ".png") != 0) {
    return -1;
  }
  // The count of digits is returned besides the number because it tells runs apart: frame-0012.png
  // gives 4 and 12, frame-00012.png gives 5 and 12.
  digits = static_cast<int>(name.size() - kPrefix - kSuffix);
  int64_t number = 0;
  for (size_t i = kPrefix; i < name.size() - kSuffix; ++i) {
    // Testing number before each multiplication keeps it far below the int64_t limit, however many
    // digits the name has. The last digit is added without a further test, so the result can
    // exceed kMaxFrames.
    if (name[i] < '0' || name[i] > '9' || number > kMaxFrames) return -1;
    number = number * 10 + (name[i] - '0');
  }
  return number;
}

}  // namespace

// 70 frames have two digits and get four; 12345 frames get five.
int frame_name_digits(int64_t frames) {
  int digits = 1;
  for (int64_t rest = frames; rest >= 10; rest /= 10) ++digits;
  return digits < 4 ? 4 : digits;
}

std::string frame_file_name(int64_t number, int digits) {
  char name[40];
  std::snprintf(name, sizeof name, "frame-%0*lld.png", digits, static_cast<long long>(number));
  return name;
}

// The GIF's timing and the width of the file names follow from the number of frames asked for, so
// they stay the same when the recording ends early.
RecordingFrontEnd::RecordingFrontEnd(const RecordOptions& options, const volatile std::sig_atomic_t* stop)
    : options_(options),
      stop_(stop),
      gif_timing_(options.frames),
      progress_(STDERR_FILENO, options.frames),
      name_digits_(frame_name_digits(options.frames)),
      quota_(options.frames) {}

bool RecordingFrontEnd::start() {
  std::string error;
  if (!options_.png_folder.empty() && !make_folders(options_.png_folder, error)) {
    fail(error);
    return false;
  }
  if (!options_.gif_file.empty()) {
    const fs::path parent = fs::path(options_.gif_file).parent_path();
    // A bare file name has an empty parent, and then there is no folder to make.
    if (!parent.empty() && !make_folders(parent, error)) {
      fail("cannot create " + options_.gif_file + ": " + error);
      return false;
    }
    if (!gif_.open(options_.gif_file)) {
      fail(gif_.error());
      return false;
    }
  }
  if (!options_.video_file.empty()) {
    const fs::path parent = fs::path(options_.video_file).parent_path();
    if (!parent.empty() && !make_folders(parent, error)) {
      fail("cannot create " + options_.video_file + ": " + error);
      return false;
    }
    if (!video_.open(options_.video_file, options_.video_width, options_.video_height)) {
      fail(video_.error());
      return false;
    }
  }
  return true;
}

void RecordingFrontEnd::vertical_retrace(const machine::ScreenImage& image, bool) {
  // The key test comes first so that the count stands still after a failure or a stop. count comes
  // before the keep methods because they take counted() as the 1-based number of this frame.
  if (keystroke_waiting() || !quota_.count(image.mode)) return;
  // A failure in one output does not keep this frame from the others; the next retrace is the
  // first to be ignored.
  if (!options_.png_folder.empty()) keep_png(image);
  if (!options_.gif_file.empty()) keep_gif(image);
  if (!options_.video_file.empty()) keep_video(image);
  progress_.update(quota_.counted());
}

void RecordingFrontEnd::keep_png(const machine::ScreenImage& image) {
  const std::string path = (fs::path(options_.png_folder) / frame_file_name(quota_.counted(), name_digits_)).string();
  std::string error;
  if (write_png_frame(path, image.pixels, image.palette, error)) {
    // The first failure ends the recording, so the files written are numbered 1 to pngs_written_
    // without gaps.
    ++pngs_written_;
  } else {
    fail(error);
  }
}

void RecordingFrontEnd::keep_gif(const machine::ScreenImage& image) {
  // Waits for the demo frame the next GIF frame shows. For 70 frames the total is 100 cs and the
  // GIF has 50 frames, which start at 0, 2, 4, 6 cs and so on; divided by 1.4268 and rounded down
  // that gives demo frames 0, 1, 2, 4, so frame 3 is left out. counted() is 1-based, hence the -
  // 1.
  if (next_gif_frame_ >= gif_timing_.frame_count() || gif_timing_.demo_frame(next_gif_frame_) != quota_.counted() - 1) {
    return;  // left out
  }
  const auto delay = static_cast<int>(gif_timing_.delay_cs(next_gif_frame_));
  // Advanced before the write, so it also counts a frame that fails; written() therefore asks for
  // gif_failed_ as well.
  ++next_gif_frame_;
  if (!gif_.add_frame(image.pixels, image.palette, delay)) {
    gif_failed_ = true;
    fail(gif_.error());
  }
}

void RecordingFrontEnd::keep_video(const machine::ScreenImage& image) {
  if (!video_.add_frame(image.pixels, image.palette)) fail(video_.error());
}

void RecordingFrontEnd::remove_other_frames() {
  std::error_code code;
  // If the folder cannot be opened, the error code makes the iterator an end iterator and nothing
  // is removed.
  for (const fs::directory_entry& entry : fs::directory_iterator(options_.png_folder, code)) {
    int digits = 0;
    const int64_t number = frame_number(entry.path().filename().string(), digits);
    // Both number and width must match this run: after 70 frames, frame-0012.png stays, while
    // frame-0071.png and frame-00012.png go. If no PNG was written, every frame file goes.
    if (number < 0 || (digits == name_digits_ && number >= 1 && number <= pngs_written_)) continue;
    std::error_code ignored;
    // A folder that happens to have a frame's name is left alone.
    if (entry.is_regular_file(ignored)) fs::remove(entry.path(), ignored);
  }
}

// Goes through all outputs even if one fails, so that each is ended. After a failed add_frame,
// gif_.close() gives false again, but fail keeps the first message.
bool RecordingFrontEnd::finish() {
  progress_.finish();
  if (!options_.gif_file.empty() && !gif_.close()) {
    gif_failed_ = true;
    fail(gif_.error());
  }
  if (!options_.video_file.empty()) {
    const bool closed = video_.close();
    if (!closed) fail(video_.error());
    // A video closed without a frame is no failure, but it is not announced either.
    video_written_ = closed && video_.frames() > 0;
  }
  if (!options_.png_folder.empty()) remove_other_frames();
  return !failed_;
}

// Naming the first and last PNG is enough, as the numbers between them have no gaps.
std::string RecordingFrontEnd::written(const std::string& prefix) const {
  std::string lines;
  if (pngs_written_ > 0) {
    const fs::path folder(options_.png_folder);
    lines += prefix + "wrote " + (folder / frame_file_name(1, name_digits_)).string();
    if (pngs_written_ > 1) lines += " ... " + (folder / frame_file_name(pngs_written_, name_digits_)).string();
    lines += '\n';
  }
  // A GIF without frames holds only the black screen and is not listed.
  if (!options_.gif_file.empty() && next_gif_frame_ > 0 && !gif_failed_) {
    lines += prefix + "wrote " + options_.gif_file + "\n";
  }
  if (video_written_) {
    const int64_t frames = video_.frames();
    lines += prefix + "wrote " + options_.video_file + " (" + std::to_string(frames) +
             (frames == 1 ? " frame, " : " frames, ") + std::to_string(options_.video_width) + "x" +
             std::to_string(options_.video_height) + ")\n";
  }
  return lines;
}

// Keeps the first error, since later ones may only follow from it. Setting failed_ also makes
// keystroke_waiting true, which is how a write error ends the recording.
void RecordingFrontEnd::fail(const std::string& error) {
  if (failed_) return;
  failed_ = true;
  error_ = error;
}

}  // namespace record
