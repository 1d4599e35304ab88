// SPDX-License-Identifier: MIT
// `blob-record [--frames N] [--png DIR] [--gif FILE] [--video FILE]
// [--video-size WxH] [--mesh FILE]`: runs the program in the current folder
// exactly as `blob` does, but headless and in virtual time, keeps the first
// N presented frames and then presses a key, so the program shuts down
// normally after exactly N frames. SIGINT, SIGTERM or SIGHUP press the key
// at once; the files are then ended and the process ends by that signal.
// Any other signal that ends the process (or a second of those) ends it at
// once, its part files removed.
// Exit status 0; 1 when the mesh reader wrote a message (the frames are
// written all the same) or writing failed; 2 for a bad command line.

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "driver/demo.h"
#include "machine/machine.h"
#include "mesh/message.h"
#include "process_end/shutdown.h"
#include "tools/record/record_options.h"
#include "tools/record/recording_front_end.h"

namespace {

volatile std::sig_atomic_t stop_signal = 0;

// The first stop signal asks the recording to end; a second ends the
// process at once, as the shutdown registry's handler would.
void on_stop_signal(int signal_number) {
  if (stop_signal == 0) {
    stop_signal = signal_number;
    return;
  }
  process_end::run_shutdown_steps();
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// Every signal that ends the process removes the part files first (the
// shutdown registry's handlers); the stop signals then end the recording
// at the next frame instead; a file grown past its size limit is a write
// error, not the end of the process.
void catch_signals() {
  process_end::install_shutdown_handlers();
  struct sigaction action {};
  action.sa_handler = on_stop_signal;
  sigemptyset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction previous {};
    sigaction(signal_number, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) sigaction(signal_number, &action, nullptr);
  }
  std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IONBF, 0);  // the program's messages pass through as written

  record::RecordOptions options;
  const command_line::ParseResult parsed = record::parse_record_options(argc, argv, options);
  if (const std::optional<int> status = command_line::answer(parsed, "blob-record", BLOB_VERSION, record::kUsage)) {
    return *status;
  }

  catch_signals();
  record::RecordingFrontEnd recorder(options, &stop_signal);
  if (!recorder.start()) {
    std::fprintf(stderr, "blob-record: %s\n", recorder.error().c_str());
    return 1;
  }
  const int status = recorder.run([&] {
    machine::power_on(recorder, machine::Clock::virtual_time);
    if (options.mesh_file.empty()) {
      driver::run_demo();
    } else {
      driver::run_demo(options.mesh_file.c_str());
    }
    machine::power_off();
  });
  const bool finished = recorder.finish();
  std::fputs(recorder.written("blob-record: ").c_str(), stderr);
  if (!finished) std::fprintf(stderr, "blob-record: %s\n", recorder.error().c_str());
  if (stop_signal != 0) {
    std::fprintf(stderr, "blob-record: stopped after %lld frames\n",
                 static_cast<long long>(recorder.frames_recorded()));
    std::signal(stop_signal, SIG_DFL);
    std::raise(stop_signal);
  }
  return !finished || mesh::message_written() ? 1 : status;
}
