#include "tests/support/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace test {

namespace {

// Where the child's output is caught: beside its folder, so that it is not
// among the folder's files, and named for the child, so that tests running
// side by side keep their outputs apart.
std::string caught_output(const std::string& folder, pid_t child, const char* stream) {
  return folder + "." + stream + "-" + std::to_string(child);
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t start_process(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& folder, int input_fd, long file_size_limit,
                    const std::string& output_path) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    setsid();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    const std::string out_path =
        output_path.empty() ? caught_output(folder, getpid(), "stdout") : output_path;
    const std::string err_path = caught_output(folder, getpid(), "stderr");
    const int in = input_fd >= 0 ? input_fd : open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(126);
    if (file_size_limit > 0) {
      // A write past the limit fails (EFBIG) as on a full disk, instead of
      // ending the process by SIGXFSZ.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{rlim_t(file_size_limit), rlim_t(file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

ProcessRun finish_process(pid_t child, const std::string& folder, int limit_seconds) {
  ProcessRun run;
  if (child < 0) return run;
  int raw = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
  while (waitpid(child, &raw, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &raw, 0);
      run.err = "killed after " + std::to_string(limit_seconds) + " s\n";
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) run.end_signal = WTERMSIG(raw);
  const std::string out_path = caught_output(folder, child, "stdout");
  const std::string err_path = caught_output(folder, child, "stderr");
  run.out = read_file(out_path);
  run.err += read_file(err_path);
  unlink(out_path.c_str());
  unlink(err_path.c_str());
  return run;
}

ProcessRun run_process(const std::string& program, const std::vector<std::string>& arguments,
                       const std::string& folder, int input_fd, int limit_seconds,
                       long file_size_limit, const std::string& output_path) {
  return finish_process(
      start_process(program, arguments, folder, input_fd, file_size_limit, output_path), folder,
      limit_seconds);
}

}  // namespace test
