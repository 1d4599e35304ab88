// `blob [FILE]`: boots the stand-in PC on the best front end here and runs
// the demo on it, as DOS would run the program, on FILE or else on blob.x in
// the current folder.

#include <getopt.h>

#include <cstdio>
#include <utility>

#include "driver/demo.h"
#include "host/choose_front_end.h"
#include "host/stock_mesh_hint.h"
#include "machine/machine.h"

namespace {

constexpr char kUsage[] =
    "usage: blob [FILE]\n"
    "Shows the mesh in FILE (blob.x in this folder if none is named) turning, in a\n"
    "window, in the terminal or without a picture. Any key ends it.\n"
    "  -h, --help   show this and exit\n"
    "  --version    show the version and exit\n";

int usage_error(const char* what, const char* word) {
  std::fprintf(stderr, "blob: %s%s%s%s\n%s", what, word ? " '" : "", word ? word : "", word ? "'" : "",
               kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  enum { kVersion = 256 };
  static const option kOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "+:h", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'h':
        std::fputs(kUsage, stdout);
        return 0;
      case kVersion:
        std::puts("blob " BLOB_VERSION);
        return 0;
      default:
        return usage_error("unknown option", argv[optind - 1]);
    }
  }
  if (argc - optind > 1) return usage_error("unexpected argument", argv[optind + 1]);
  const char* mesh_file = optind < argc ? argv[optind] : nullptr;
  if (mesh_file != nullptr && *mesh_file == '\0') return usage_error("empty file name", nullptr);

  std::setvbuf(stdout, nullptr, _IONBF, 0);  // every message is on screen as written
  auto front_end = host::choose_front_end();
  if (mesh_file == nullptr) front_end = host::with_stock_mesh_hint(std::move(front_end));
  return front_end->run([&] {
    machine::power_on(*front_end, machine::Clock::real_time);
    if (mesh_file != nullptr) {
      driver::run_demo(mesh_file);
    } else {
      driver::run_demo();
    }
    machine::power_off();
  });
}
