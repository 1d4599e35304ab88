// SPDX-License-Identifier: MIT
// `blob-record-dump DUMP [--output TEXT] [--frames N] [--png DIR] [--gif FILE]`:
// turns a frame dump (recording/frame_dump.h: BLOBREC.EXE's
// FRAMES.DMP, or blob-dump's) of N frames into exactly what `blob-record`
// writes for the same options, through the same recorder. The dump must hold
// N frames. TEXT is the recorded program's standard output (OUT.TXT), whose
// only text is the mesh reader's messages: it is passed through to standard
// output, and one that is not empty gives exit status 1, as blob-record's.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "recording/frame_dump.h"
#include "tools/record/record_options.h"
#include "tools/record/recording_front_end.h"

namespace {
constexpr char kUsage[] = "usage: blob-record-dump DUMP [--output TEXT] [--frames N] [--png DIR] [--gif FILE]\n";

// Writes the file at `path` to standard output; false if it cannot be read.
// `text_written` tells whether it held anything.
bool pass_through(const char* path, bool& text_written) {
  std::FILE* text = std::fopen(path, "rb");
  if (text == nullptr) return false;
  char chunk[4096];
  text_written = false;
  for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, text)) > 0;) {
    std::fwrite(chunk, 1, got, stdout);
    text_written = true;
  }
  const bool read = std::ferror(text) == 0;
  std::fclose(text);
  std::fflush(stdout);
  return read;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string dump_path = argv[1];
  int first_option = 2;
  const char* output_path = nullptr;
  if (argc >= 4 && std::strcmp(argv[2], "--output") == 0) {
    output_path = argv[3];
    first_option = 4;
  }
  std::vector<char*> option_args = {argv[0]};
  for (int i = first_option; i < argc; ++i) option_args.push_back(argv[i]);
  record::RecordOptions options;
  const command_line::ParseResult parsed =
      record::parse_record_options(int(option_args.size()), option_args.data(), options);
  if (parsed.action != command_line::ParseResult::Action::run) {
    std::fprintf(stderr, "blob-record-dump: %s\n%s", parsed.error.c_str(), kUsage);
    return 2;
  }

  bool program_said = false;
  if (output_path != nullptr && !pass_through(output_path, program_said)) {
    std::fprintf(stderr, "blob-record-dump: cannot read %s\n", output_path);
    return 1;
  }
  std::FILE* dump = std::fopen(dump_path.c_str(), "rb");
  if (dump == nullptr) {
    std::fprintf(stderr, "blob-record-dump: cannot open %s\n", dump_path.c_str());
    return 1;
  }
  record::RecordingFrontEnd recorder(options);
  if (!recorder.start()) {
    std::fprintf(stderr, "blob-record-dump: %s\n", recorder.error().c_str());
    std::fclose(dump);
    return 1;
  }
  std::vector<uint8_t> record(frame_dump::kRecordBytes);
  int64_t frames = 0;
  while (std::fread(record.data(), 1, record.size(), dump) == record.size()) {
    ++frames;
    if (frames <= options.frames) {
      const machine::ScreenImage image{pc::kGraphicsMode, record.data(), record.data() + pc::kGraphicsBytes};
      recorder.vertical_retrace(image, true);
    }
  }
  const bool read_error = std::ferror(dump) != 0;
  std::fclose(dump);
  const bool finished = recorder.finish();
  if (read_error || frames != options.frames) {
    std::fprintf(stderr, "blob-record-dump: %s holds %lld whole frames, not %lld\n", dump_path.c_str(),
                 static_cast<long long>(frames), static_cast<long long>(options.frames));
    return 1;
  }
  std::fputs(recorder.written("blob-record-dump: ").c_str(), stderr);
  if (!finished) {
    std::fprintf(stderr, "blob-record-dump: %s\n", recorder.error().c_str());
    return 1;
  }
  return program_said ? 1 : 0;
}
