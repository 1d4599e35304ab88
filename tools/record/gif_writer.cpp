// SPDX-License-Identifier: MIT
#include "tools/record/gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine/dac_colour.h"
#include "tools/record/settings.h"

namespace record {

namespace {

// Encodes paletted frames as an animated GIF with giflib, while doing the file writing itself.
// giflib hands its output to take_bytes, which gathers it in pending_; commit then writes the
// gathered part at offset committed_, with a trailer byte behind it for the next part to
// overwrite. The calls go open, add_frame for each frame, then close, and the first frame also
// writes the screen with its colours as the global table. A failure clears gif_, and a null gif_
// is what makes later add_frame calls return false.
constexpr int kColourBits = 8;
constexpr unsigned char kGifTrailer = 0x3B;

// The DAC's colours widened to 8 bits, as a GIF colour table.
struct ColourTable {
  GifColorType colours[kPaletteEntries];
  ColorMapObject map;

  // map points at the colours array of this same object, so a ColourTable has to stay where it was
  // built: the map of a copy would still point into the original.
  explicit ColourTable(const uint8_t* dac) : map{kPaletteEntries, kColourBits, false, colours} {
    machine::widen_palette(dac, colours);
  }
};

// The application extension that makes viewers loop the animation forever.
bool put_loop_forever(GifFileType* gif) {
  static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoopForever[] = {1, 0, 0};  // sub-block 1: loop count 0
  return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kNetscape, kNetscape) == GIF_OK &&
         EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK &&
         EGifPutExtensionTrailer(gif) == GIF_OK;
}

}  // namespace

GifWriter::~GifWriter() {
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  if (fd_ >= 0) ::close(fd_);
}

// giflib's output callback, with the writer itself as UserData. It reports all bytes as taken, so
// disk errors never reach giflib; they show up in commit.
int GifWriter::take_bytes(GifFileType* gif, const unsigned char* bytes, int count) {
  auto& pending = static_cast<GifWriter*>(gif->UserData)->pending_;
  pending.insert(pending.end(), bytes, bytes + count);
  return count;
}

// Closing the handle can make giflib hand over more bytes, which land in pending_. The file is
// therefore ended only afterwards, when end_file_at_last_commit throws those bytes away.
bool GifWriter::fail(const std::string& what, int gif_error) {
  const char* reason = GifErrorString(gif_error);
  error_ = "cannot " + what + " " + path_ + ": " + (reason ? reason : "unknown GIF error");
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  end_file_at_last_commit();
  return false;
}

// Takes errno as a value because the closing calls below may change it.
bool GifWriter::fail_writing(int error_number) {
  error_ = "cannot write " + path_ + ": " + std::strerror(error_number);
  if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  end_file_at_last_commit();
  return false;
}

// A write may take only some of the bytes, so the loop goes on behind them: if 60 of 100 bytes go
// to offset 40, the other 40 go to offset 100. Without seeking, offset has no effect and the bytes
// simply follow one another.
bool GifWriter::write_at(uint64_t offset, const unsigned char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t n = seekable_ ? ::pwrite(fd_, bytes, count, static_cast<off_t>(offset)) : ::write(fd_, bytes, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of zero bytes sets no errno, yet commit reports errno as the reason, so one is
      // supplied.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    count -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// With committed_ at 800 and 500 bytes pending, the part fills 800 to 1299, the trailer goes to
// 1300 and committed_ becomes 1300, so the next part starts on top of the trailer.
bool GifWriter::commit(bool ends_file) {
  if (!write_at(committed_, pending_.data(), pending_.size())) return fail_writing(errno);
  const uint64_t end = committed_ + pending_.size();
  if (seekable_ && !ends_file && !write_at(end, &kGifTrailer, 1)) return fail_writing(errno);
  // Moves on only after both writes succeeded; if just the trailer fails, the file is cut back to
  // before this part.
  committed_ = end;
  pending_.clear();
  return true;
}

// After a failed write: the whole parts and the end marker, nothing of the
// part that failed. A file without even the screen is removed (a regular
// file only: a device stays).
void GifWriter::end_file_at_last_commit() {
  pending_.clear();
  // Output that cannot seek cannot be cut back either; its descriptor stays open until the
  // destructor.
  if (fd_ < 0 || !seekable_) return;
  if (committed_ == 0) {
    if (regular_file_) ::unlink(path_.c_str());
  } else if (::ftruncate(fd_, static_cast<off_t>(committed_)) == 0) {
    (void)write_at(committed_, &kGifTrailer, 1);
  }
  ::close(fd_);
  // Keeps the destructor from closing the same descriptor number again.
  fd_ = -1;
}

bool GifWriter::open(const std::string& path) {
  path_ = path;
  // Made here, not by giflib, so that the file gets the usual 0666 & ~umask.
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (fd_ < 0) {
    error_ = "cannot create " + path + ": " + std::strerror(errno);
    return false;
  }
  struct stat info;
  regular_file_ = fstat(fd_, &info) == 0 && S_ISREG(info.st_mode);
  // A pipe refuses lseek. It then gets the parts in sequence and no trailer between them, as that
  // could not be overwritten.
  seekable_ = ::lseek(fd_, 0, SEEK_CUR) == 0;
  int gif_error = 0;
  gif_ = EGifOpen(this, take_bytes, &gif_error);
  if (gif_ == nullptr) return fail("create", gif_error);
  EGifSetGifVersion(gif_, true);  // GIF89a: delays and the loop extension
  return true;
}

bool GifWriter::start_screen(const uint8_t* dac) {
  std::memcpy(global_dac_, dac, sizeof global_dac_);
  ColourTable table(dac);
  gif_->AspectByte = kGifAspectByte;
  if (EGifPutScreenDesc(gif_, kFrameWidth, kFrameHeight, kColourBits, 0, &table.map) != GIF_OK ||
      !put_loop_forever(gif_)) {
    return fail("write", gif_->Error);
  }
  screen_written_ = true;
  // The screen is a part of its own, so if the first frame fails the file can still be ended as a
  // GIF.
  return commit(false);
}

bool GifWriter::add_frame(const uint8_t* pixels, const uint8_t* dac, int delay_cs) {
  if (gif_ == nullptr) return false;
  if (!screen_written_ && !start_screen(dac)) return false;

  GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay_cs, NO_TRANSPARENT_COLOR};
  GifByteType extension[4];
  EGifGCBToExtension(&control, extension);
  // For the first frame this is false, since start_screen has just copied the same DAC.
  const bool own_colours = std::memcmp(dac, global_dac_, sizeof global_dac_) != 0;
  ColourTable table(dac);
  std::memcpy(line_, pixels, sizeof line_);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) != GIF_OK ||
      EGifPutImageDesc(gif_, 0, 0, kFrameWidth, kFrameHeight, false, own_colours ? &table.map : nullptr) != GIF_OK ||
      EGifPutLine(gif_, line_, sizeof line_) != GIF_OK) {
    return fail("write", gif_->Error);
  }
  return commit(false);
}

bool GifWriter::close() {
  // Reached after a failure, which left a message in error_ and so gives false; without any error
  // there is nothing to end and the answer is true.
  if (gif_ == nullptr) return error_.empty();
  if (!screen_written_) {
    const uint8_t black[256 * 3] = {};
    if (!start_screen(black)) return false;
  }
  int gif_error = 0;
  GifFileType* gif = gif_;
  // Cleared first, so that neither fail_writing nor the destructor closes the handle a second
  // time.
  gif_ = nullptr;
  if (EGifCloseFile(gif, &gif_error) != GIF_OK) {
    const char* reason = GifErrorString(gif_error);
    error_ = "cannot write " + path_ + ": " + (reason ? reason : "unknown GIF error");
    return false;
  }
  // EGifCloseFile has put the trailer into pending_, so commit must not add another.
  if (!commit(true)) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace record
