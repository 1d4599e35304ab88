// SPDX-License-Identifier: MIT
// `blob [--front-end window|terminal|headless] [FILE]`: boots the stand-in
// PC on a front end (the best one here unless told) and runs the demo on it,
// as DOS would run the program, on FILE or else on blob.x in the current
// folder. Exit status 0; 1 when the mesh reader wrote a message (the demo
// still runs, on what it could read) or the front end asked for cannot be
// had; 2 for a bad command line.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command_line/options.h"
#include "command_line/parse_result.h"
#include "driver/demo.h"
#include "host/choose_front_end.h"
#include "host/import_hint.h"
#include "host/stock_mesh_hint.h"
#include "machine/machine.h"
#include "mesh/message.h"

namespace {

enum Code { kFrontEnd = command_line::kFirstLongOnly };

constexpr command_line::Option kOptions[] = {
    {"front-end", kFrontEnd, "NAME",
     "show it in a window, in the terminal (half blocks) or not at all (headless: "
     "standard input is the keyboard); BLOB_FRONT_END=NAME does the same; the best "
     "one here unless told"},
    command_line::kHelpOption,
    command_line::kVersionOption,
};

const std::string kUsage =
    "usage: blob [--front-end window|terminal|headless] [FILE]\n"
    "Shows the mesh in FILE (blob.x in this folder if none is named) turning, in a\n"
    "window, in the terminal or without a picture. Any key ends it.\n" +
    command_line::option_lines(kOptions) +
    "Exit status 0; 1 when the mesh could not be read (its message is on\n"
    "standard output) or the front end asked for cannot be had; 2 for a bad\n"
    "command line.\n";

// "WHAT 'WORD'", as blob words what is wrong with a word.
std::string quoted(const char* what, const std::string& word) { return std::string(what) + " '" + word + "'"; }

// The front end asked for (BLOB_FRONT_END, then --front-end) and the mesh
// file named (empty: blob.x), from the environment and argv.
command_line::ParseResult parse_command_line(int argc, char** argv, host::FrontEndChoice& choice,
                                             std::string& mesh_file) {
  const char* asked = std::getenv("BLOB_FRONT_END");
  if (asked != nullptr && *asked != '\0' && !host::front_end_choice(asked, choice)) {
    return command_line::ParseResult::bad(quoted("BLOB_FRONT_END names no front end:", asked));
  }
  command_line::Scanner scanner(argc, argv, kOptions);
  for (command_line::Word word; (word = scanner.next()).code != command_line::kEnd;) {
    if (std::optional<command_line::ParseResult> common = command_line::common_answer(word)) return *common;
    switch (word.code) {
      case kFrontEnd:
        if (!host::front_end_choice(word.value, choice)) {
          return command_line::ParseResult::bad(quoted("--front-end names no front end:", word.value));
        }
        break;
      default:
        return command_line::ParseResult::bad(word.error());
    }
  }
  const std::vector<std::string> files = scanner.operands();
  if (files.size() > 1) return command_line::ParseResult::bad(quoted("unexpected argument", files[1]));
  if (!files.empty() && files[0].empty()) return command_line::ParseResult::bad("empty file name");
  if (!files.empty()) mesh_file = files[0];
  return command_line::ParseResult::run();
}

// Where the reader's messages go: the front end, and after the first, the
// line about blob-import for a file named as a model in another format.
struct MessageListener {
  machine::FrontEnd* front_end;
  std::string import_hint;
};

// Hands each of the reader's messages to the front end as it is written.
void tell_front_end(const char* messages, void* context) {
  auto* listener = static_cast<MessageListener*>(context);
  listener->front_end->program_message(messages);
  std::fputs(listener->import_hint.c_str(), stderr);
  listener->import_hint.clear();
}

}  // namespace

int main(int argc, char** argv) {
  host::FrontEndChoice choice = host::FrontEndChoice::kBest;
  std::string mesh_file;
  const command_line::ParseResult parsed = parse_command_line(argc, argv, choice, mesh_file);
  if (const std::optional<int> status = command_line::answer(parsed, "blob", BLOB_VERSION, kUsage)) return *status;

  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every message is on screen as written
  std::string failure;
  auto front_end = host::choose_front_end(choice, failure);
  if (front_end == nullptr) {
    std::fprintf(stderr, "blob: %s\n", failure.c_str());
    return 1;
  }
  if (mesh_file.empty()) front_end = host::with_stock_mesh_hint(std::move(front_end));
  MessageListener listener{front_end.get(), mesh_file.empty() ? "" : host::import_hint(mesh_file.c_str())};
  mesh::observe_messages(tell_front_end, &listener);
  const int status = front_end->run([&] {
    machine::power_on(*front_end, machine::Clock::real_time);
    if (mesh_file.empty()) {
      driver::run_demo();
    } else {
      driver::run_demo(mesh_file.c_str());
    }
    machine::power_off();
  });
  mesh::observe_messages(nullptr, nullptr);
  return status == 0 && mesh::message_written() ? 1 : status;
}
