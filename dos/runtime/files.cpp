// SPDX-License-Identifier: MIT
#include "dos/runtime/files.h"

#include <cstdio>
#include <cstring>

#include "dos/real_mode.h"
#include "dos/runtime/console.h"

namespace dos {
namespace {

// Builds the stdio calls on DOS handle calls made through interrupt 21h. A FILE pointer is really
// the address of a slot in a fixed stream table, and the stdio functions pass that slot's handle
// down to the handle functions, which load registers and go through dos_call. Names and file data
// share one transfer buffer, so whatever a call leaves there must be copied out before the next
// one fills it. No data is held back here, so the position DOS keeps for a handle is also the
// stream's position.
constexpr int kMaxStreams = 8;

// A stdio stream: a DOS handle and its four flags.
struct Stream {
  bool open;
  // Also marks the two standard streams, since fopen sets it false: fclose and close_all_files
  // leave text streams open.
  bool text;  // LF -> CR LF on output
  bool error;
  bool end_of_file;
  int handle;
};

// The remaining six slots are zero-initialized, so their open flag is false and fopen can take
// them.
Stream streams[kMaxStreams] = {
    {true, true, false, false, kStdoutHandle},
    {true, true, false, false, kStderrHandle},
};

Stream* stream_of(FILE* file) { return reinterpret_cast<Stream*>(file); }

// Copies the name, NUL-terminated, into the transfer buffer; false if too long.
bool name_to_transfer(const char* name) {
  const size_t length = std::strlen(name);
  if (length + 1 > transfer_bytes()) return false;
  std::memcpy(transfer_buffer(), name, length + 1);
  return true;
}

// The name sits at the start of the transfer segment, hence offset 0 in DX. The handle is left
// unchanged on failure.
bool name_call(uint8_t function, uint8_t al, uint16_t cx, const char* name, int& handle) {
  if (!name_to_transfer(name)) return false;
  RealModeRegisters regs{};
  regs.eax = al;
  regs.ecx = cx;
  regs.ds = transfer_segment();
  regs.edx = 0;
  if (!dos_call(function, regs)) return false;
  handle = static_cast<int>(regs.eax & 0xFFFF);
  return true;
}

// Writes `count` bytes to a stream: as they are, or as console text.
size_t write_stream(Stream& stream, const uint8_t* data, size_t count) {
  size_t done = 0;
  // write_text gives no partial count, so a failed text write counts as 0 bytes, while a binary
  // one reports what DOS took.
  const bool written = stream.text ? write_text(stream.handle, data, count)
                                   : write_handle(stream.handle, data, count, done) && done == count;
  if (!written) stream.error = true;
  return stream.text ? (written ? count : 0) : done;
}

}  // namespace

bool dos_call(uint8_t function, RealModeRegisters& regs) {
  // AL is kept as the argument and AH replaced: function 0x3D with AL 2 gives 0x3D02.
  regs.eax = (regs.eax & 0xFF) | (uint32_t{function} << 8);
  real_mode_interrupt(0x21, regs);
  return (regs.flags & kCarryFlag) == 0;
}

bool open_handle(const char* name, uint8_t access, int& handle) { return name_call(0x3D, access, 0, name, handle); }

bool create_handle(const char* name, int& handle) { return name_call(0x3C, 0, 0, name, handle); }

// Reads in pieces no larger than the transfer buffer. End of file is not a failure: the result is
// true with done below count.
bool read_handle(int handle, void* data, size_t count, size_t& done) {
  done = 0;
  uint8_t* out = static_cast<uint8_t*>(data);
  while (done < count) {
    const size_t chunk = count - done < transfer_bytes() ? count - done : transfer_bytes();
    RealModeRegisters regs{};
    regs.ebx = static_cast<uint32_t>(handle);
    regs.ecx = static_cast<uint32_t>(chunk);
    regs.ds = transfer_segment();
    if (!dos_call(0x3F, regs)) return false;
    const size_t got = regs.eax & 0xFFFF;
    std::memcpy(out + done, transfer_buffer(), got);
    done += got;
    // A short piece means nothing more is available now, so asking again is pointless.
    if (got < chunk) break;
  }
  return true;
}

bool write_handle(int handle, const void* data, size_t count, size_t& done) {
  done = 0;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  while (done < count) {
    const size_t chunk = count - done < transfer_bytes() ? count - done : transfer_bytes();
    std::memcpy(transfer_buffer(), in + done, chunk);
    RealModeRegisters regs{};
    regs.ebx = static_cast<uint32_t>(handle);
    regs.ecx = static_cast<uint32_t>(chunk);
    regs.ds = transfer_segment();
    if (!dos_call(0x40, regs)) return false;
    const size_t put = regs.eax & 0xFFFF;
    done += put;
    // DOS reports this without the carry flag, so only the count reveals it; done still includes
    // the bytes written.
    if (put < chunk) return false;  // the disk is full
  }
  return true;
}

bool seek_handle(int handle, uint8_t origin, int32_t offset, uint32_t& position) {
  RealModeRegisters regs{};
  regs.eax = origin;
  regs.ebx = static_cast<uint32_t>(handle);
  // The signed offset travels as two 16-bit halves in CX:DX: -2 becomes 0xFFFF and 0xFFFE.
  regs.ecx = static_cast<uint32_t>(offset) >> 16;
  regs.edx = static_cast<uint32_t>(offset) & 0xFFFF;
  if (!dos_call(0x42, regs)) return false;
  position = ((regs.edx & 0xFFFF) << 16) | (regs.eax & 0xFFFF);
  return true;
}

bool close_handle(int handle) {
  RealModeRegisters regs{};
  regs.ebx = static_cast<uint32_t>(handle);
  return dos_call(0x3E, regs);
}

void close_all_files() {
  for (Stream& stream : streams) {
    if (stream.open && !stream.text) {
      close_handle(stream.handle);
      stream.open = false;
    }
  }
}

}  // namespace dos

using dos::Stream;

extern "C" {

FILE* stdout = reinterpret_cast<FILE*>(&dos::streams[0]);
FILE* stderr = reinterpret_cast<FILE*>(&dos::streams[1]);

FILE* fopen(const char* name, const char* mode) {
  Stream* stream = nullptr;
  for (Stream& s : dos::streams) {
    if (!s.open) {
      stream = &s;
      break;
    }
  }
  if (stream == nullptr || name == nullptr || mode == nullptr) return nullptr;
  int handle = -1;
  bool opened = false;
  switch (mode[0]) {
    case 'r':
      // mode[2] is looked at only when mode[1] is not the terminator, so both "r+" and "rb+" give
      // access 2 without reading past the string.
      opened = dos::open_handle(name, mode[1] == '+' || (mode[1] && mode[2] == '+') ? 2 : 0, handle);
      break;
    case 'w':
      opened = dos::create_handle(name, handle);
      break;
    case 'a': {
      uint32_t end;
      // Opening comes first because creating would truncate an existing file.
      opened = dos::open_handle(name, 1, handle) || dos::create_handle(name, handle);
      if (opened && !dos::seek_handle(handle, SEEK_END, 0, end)) {
        dos::close_handle(handle);
        opened = false;
      }
      break;
    }
    default:
      break;
  }
  if (!opened) return nullptr;
  *stream = Stream{true, false, false, false, handle};
  return reinterpret_cast<FILE*>(stream);
}

int fclose(FILE* file) {
  Stream* stream = dos::stream_of(file);
  if (stream->text) return 0;
  // The slot is released even if DOS then fails to close the handle.
  stream->open = false;
  return dos::close_handle(stream->handle) ? 0 : EOF;
}

size_t fread(void* data, size_t size, size_t count, FILE* file) {
  Stream* stream = dos::stream_of(file);
  if (size == 0 || count == 0) return 0;
  // Keeps size * count from wrapping around.
  if (count > SIZE_MAX / size) count = SIZE_MAX / size;
  size_t done = 0;
  if (!dos::read_handle(stream->handle, data, size * count, done)) stream->error = true;
  if (done < size * count && !stream->error) stream->end_of_file = true;
  // Only whole elements count: 10 bytes read with size 4 return 2.
  return done / size;
}

size_t fwrite(const void* data, size_t size, size_t count, FILE* file) {
  if (size == 0 || count == 0) return 0;
  if (count > SIZE_MAX / size) return 0;
  Stream* stream = dos::stream_of(file);
  return dos::write_stream(*stream, static_cast<const uint8_t*>(data), size * count) / size;
}

int fputs(const char* text, FILE* file) {
  const size_t length = std::strlen(text);
  return fwrite(text, 1, length, file) == length ? 0 : EOF;
}

int fputc(int c, FILE* file) {
  const unsigned char byte = static_cast<unsigned char>(c);
  // Returning the unsigned byte keeps 0xFF (255) distinct from EOF.
  return fwrite(&byte, 1, 1, file) == 1 ? byte : EOF;
}

// Nothing is buffered: every write goes to DOS at once.
int fflush(FILE*) { return 0; }

int ferror(FILE* file) { return dos::stream_of(file)->error; }
int feof(FILE* file) { return dos::stream_of(file)->end_of_file; }

long ftell(FILE* file) {
  uint32_t position;
  if (!dos::seek_handle(dos::stream_of(file)->handle, SEEK_CUR, 0, position)) return -1;
  return static_cast<long>(position);
}

int fseek(FILE* file, long offset, int origin) {
  Stream* stream = dos::stream_of(file);
  uint32_t position;
  // SEEK_SET, SEEK_CUR and SEEK_END match DOS's origin codes 0, 1 and 2, so the value passes
  // straight through.
  if (origin < SEEK_SET || origin > SEEK_END ||
      !dos::seek_handle(stream->handle, static_cast<uint8_t>(origin), static_cast<int32_t>(offset), position)) {
    return -1;
  }
  stream->end_of_file = false;
  return 0;
}

}  // extern "C"
