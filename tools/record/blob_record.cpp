// `blob-record [--frames N] [--png DIR] [--gif FILE]`: runs the program in
// the current folder exactly as `blob` does, but headless and in virtual
// time, keeps the first N presented frames and then presses a key, so the
// program shuts down normally after exactly N frames.

#include <cstdio>
#include <string>

#include "driver/demo.h"
#include "machine/machine.h"
#include "tools/record/record_options.h"
#include "tools/record/recording_front_end.h"

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // the program's messages pass through as written

  record::RecordOptions options;
  std::string error;
  switch (record::parse_record_options(argc, argv, options, error)) {
    case record::ParseResult::help:
      std::fputs(record::kUsage, stdout);
      return 0;
    case record::ParseResult::bad:
      std::fprintf(stderr, "blob-record: %s\n%s", error.c_str(), record::kUsage);
      return 2;
    case record::ParseResult::run:
      break;
  }

  record::RecordingFrontEnd recorder(options);
  if (!recorder.start()) {
    std::fprintf(stderr, "blob-record: %s\n", recorder.error().c_str());
    return 1;
  }
  const int status = recorder.run([&] {
    machine::power_on(recorder, machine::Clock::virtual_time);
    driver::run_demo();
    machine::power_off();
  });
  if (!recorder.finish()) {
    std::fprintf(stderr, "blob-record: %s\n", recorder.error().c_str());
    return 1;
  }
  return status;
}
