// SPDX-License-Identifier: MIT
// blobgen: writes the demo's blob mesh as a .x text file.
//
// The program never calls setlocale, so numbers are printed in the "C"
// locale's form whatever the environment says.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "command_line/options.h"
#include "command_line/parse_result.h"
#include "tools/blobgen/blob_shape.h"
#include "tools/mesh_writer/x_writer.h"

namespace {

// Reads the settings from the command line, builds the whole mesh in memory, then writes it to the
// named file or to standard output. parse_command_line changes settings that main has already
// filled with the defaults, so an option left out keeps its default. The output is opened only
// once parsing and building are done, so a bad option leaves an existing file as it was. A file
// that cannot be created or written gives exit status 1.
enum Code { kFrequency = command_line::kFirstLongOnly, kTriangles, kSeed, kOutput };

// The ranges and defaults in these texts are plain strings: change them together with
// kMaxFrequency, kDefaultFrequency and kDefaultSeed.
constexpr command_line::Option kOptions[] = {
    {"frequency", kFrequency, "N",
     "cut each icosahedron edge into N parts: 20*N*N triangles\n(1 to 512, default 16: 5120 triangles)"},
    {"triangles", kTriangles, "N", "the smallest frequency that gives at least N triangles"},
    {"seed", kSeed, "S", "pick the bumps (0 to 18446744073709551615, default 1)"},
    {"output", kOutput, "FILE", "write to FILE instead of standard output"},
    command_line::kHelpOption,
    command_line::kVersionOption,
};

const std::string kUsage = "usage: blobgen [--frequency N | --triangles N] [--seed S] [--output FILE]\n" +
                           command_line::option_lines(kOptions);

// A whole decimal number made of digits only, at most `limit`.
std::optional<uint64_t> parse_count(const char* text, uint64_t limit) {
  // Without this, empty text would skip the loop and count as 0.
  if (*text == '\0') return std::nullopt;
  uint64_t value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return std::nullopt;
    unsigned digit = unsigned(*p - '0');
    // Tests before multiplying, so value can never overflow or pass the limit. With limit 512,
    // "512" reaches value 51 and digit 2, and (512 - 2) / 10 = 51 lets it through; "513" gives
    // (512 - 3) / 10 = 50 and is refused. The limit must be at least 9, or limit - digit could
    // wrap round.
    if (value > (limit - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// "WHAT: VALUE", as blobgen words what is wrong with a value.
std::string with_value(const char* what, const char* value) { return std::string(what) + ": " + value; }

// The blob's settings and the output file named (null: standard output).
command_line::ParseResult parse_command_line(int argc, char** argv, blobgen::BlobSettings& settings,
                                             const char*& output) {
  bool frequency_given = false, triangles_given = false;
  command_line::Scanner scanner(argc, argv, kOptions);
  for (command_line::Word word; (word = scanner.next()).code != command_line::kEnd;) {
    const char* value = word.value;
    if (std::optional<command_line::ParseResult> common = command_line::common_answer(word)) return *common;
    switch (word.code) {
      case kOutput:
        if (*value == '\0') return command_line::ParseResult::bad("empty file name after: --output");
        output = value;
        break;
      case kSeed: {
        auto seed = parse_count(value, UINT64_MAX);
        if (!seed) return command_line::ParseResult::bad(with_value("bad seed", value));
        settings.seed = *seed;
        break;
      }
      case kFrequency: {
        auto frequency = parse_count(value, blobgen::kMaxFrequency);
        // parse_count checks only the upper end, so 0 has to be refused here.
        if (!frequency || *frequency < 1) {
          return command_line::ParseResult::bad(with_value("frequency must be 1 to 512", value));
        }
        settings.frequency = int(*frequency);
        frequency_given = true;
        break;
      }
      case kTriangles: {
        // The limit is the face count at kMaxFrequency, so the search below ends there at the
        // latest.
        auto triangles = parse_count(value, uint64_t(blobgen::face_count_for(blobgen::kMaxFrequency)));
        if (!triangles || *triangles < 1) {
          return command_line::ParseResult::bad(with_value("triangles must be 1 to 5242880", value));
        }
        // 5000 triangles give frequency 16, as 15 makes only 4500 and 16 makes 5120.
        int frequency = 1;
        while (uint64_t(blobgen::face_count_for(frequency)) < *triangles) ++frequency;
        settings.frequency = frequency;
        triangles_given = true;
        break;
      }
    }
  }
  if (const auto rest = scanner.operands(); !rest.empty()) {
    return command_line::ParseResult::bad("unexpected argument '" + rest[0] + "'");
  }
  // Checked after all the words are read, so the order of the two options does not matter.
  if (frequency_given && triangles_given) {
    return command_line::ParseResult::bad("give --frequency or --triangles, not both");
  }
  return command_line::ParseResult::run();
}

}  // namespace

int main(int argc, char** argv) {
  blobgen::BlobSettings settings{blobgen::kDefaultFrequency, blobgen::kDefaultSeed};
  const char* output = nullptr;
  const command_line::ParseResult parsed = parse_command_line(argc, argv, settings, output);
  if (const std::optional<int> status = command_line::answer(parsed, "blobgen", BLOB_VERSION, kUsage)) {
    return *status;
  }

  const blobgen::BlobMesh mesh = blobgen::make_blob(settings);

  std::FILE* out = output ? std::fopen(output, "wb") : stdout;
  if (!out) {
    std::fprintf(stderr, "blobgen: cannot create %s: %s\n", output, std::strerror(errno));
    return 1;
  }
  // After a failed write a regular file is removed; a device is left alone.
  struct stat info;
  // Asked while the file is still open, since fileno needs a live stream.
  const bool regular_file = output && fstat(fileno(out), &info) == 0 && S_ISREG(info.st_mode);
  bool written = mesh_writer::write_x_file(mesh, out);
  // Kept now because fclose may change errno before the message is printed.
  int saved_errno = errno;
  // fclose writes out what is still buffered, so a full disk may show only here. If the write had
  // already failed, its own errno is kept.
  if (output && std::fclose(out) != 0 && written) {
    written = false;
    saved_errno = errno;
  }
  if (!written) {
    std::fprintf(stderr, "blobgen: cannot write %s: %s\n", output ? output : "standard output",
                 std::strerror(saved_errno));
    if (regular_file) std::remove(output);  // no half-written mesh left behind
    return 1;
  }
  return 0;
}
