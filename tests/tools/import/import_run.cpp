#include "tests/tools/import/import_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace import_test {
namespace {

constexpr int kLimitSeconds = 60;  // a guard against a hang, not a measure of speed

std::string take_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  unlink(path.c_str());
  return text.str();
}

}  // namespace

ImportRun run_import(const std::vector<std::string>& arguments, const std::string& folder, long max_file_bytes) {
  // Caught outside the folder, so that they are not among its files.
  const std::string out_path = folder + ".stdout", err_path = folder + ".stderr";
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(BLOB_IMPORT_PATH));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (max_file_bytes > 0) {
      // Every file the tool writes stays within the limit (its two short
      // messages too); a write past it fails with EFBIG instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{rlim_t(max_file_bytes), rlim_t(max_file_bytes)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execv(BLOB_IMPORT_PATH, argv.data());
    _exit(127);
  }
  ImportRun run;
  if (child < 0) return run;
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kLimitSeconds);
  while (waitpid(child, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &raw, 0);
      run.err = "killed after " + std::to_string(kLimitSeconds) + " s\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.out = take_file(out_path);
  run.err += take_file(err_path);
  return run;
}

}  // namespace import_test
