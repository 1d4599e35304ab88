// SPDX-License-Identifier: MIT
#include "tests/support/run_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace test {

namespace {

// Where the child's output is caught: beside its folder, so that it is not
// among the folder's files, and named for the child, so that tests running
// side by side keep their outputs apart.
std::string caught_output(const std::string& folder, pid_t child, const char* stream) {
  return folder + "." + stream + "-" + std::to_string(child);
}

// A name for the output file before the child exists: this process's id and
// a count, renamed to the child's once it has one.
std::string unclaimed_output(const std::string& folder, const char* stream) {
  static std::atomic<unsigned> count{0};
  return folder + "." + stream + "-starting-" + std::to_string(getpid()) + "-" + std::to_string(count++);
}

// The display variables a child never sees: it must not open a window.
bool names_a_display(const char* entry) {
  for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) return true;
  }
  return false;
}

}  // namespace

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t start_process(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                    int input_fd, long file_size_limit, const std::string& output_path,
                    const std::vector<std::string>& environment) {
  // Everything the child needs is made here, before the fork: another thread
  // of this process may hold a lock (the allocator's, stdio's) at the fork,
  // which stays held for ever in the child. Between the fork and the exec the
  // child only makes system calls on what is ready.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The additions first: a name found twice is read at its first.
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!names_a_display(*entry)) envp.push_back(*entry);
  }
  envp.push_back(nullptr);

  const std::string out_path = output_path.empty() ? unclaimed_output(folder, "stdout") : output_path;
  const std::string err_path = unclaimed_output(folder, "stderr");
  const int in = input_fd >= 0 ? input_fd : open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const rlimit limit{rlim_t(file_size_limit), rlim_t(file_size_limit)};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  const char* program_path = program.c_str();
  const char* folder_path = folder.c_str();

  pid_t child = -1;
  if (in >= 0 && out >= 0 && err >= 0) child = fork();
  if (child == 0) {
    setsid();
    if (chdir(folder_path) != 0) _exit(126);
    if (file_size_limit > 0) {
      // A write past the limit fails (EFBIG) as on a full disk, instead of
      // ending the process by SIGXFSZ.
      sigaction(SIGXFSZ, &ignore, nullptr);
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
    execve(program_path, argv.data(), envp.data());
    _exit(127);
  }
  if (input_fd < 0 && in >= 0) close(in);
  if (out >= 0) close(out);
  if (err >= 0) close(err);
  if (child > 0) {
    if (output_path.empty()) std::rename(out_path.c_str(), caught_output(folder, child, "stdout").c_str());
    std::rename(err_path.c_str(), caught_output(folder, child, "stderr").c_str());
  } else {
    if (output_path.empty()) unlink(out_path.c_str());
    unlink(err_path.c_str());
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

ProcessRun run_process(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                       int input_fd, int limit_seconds, long file_size_limit, const std::string& output_path,
                       const std::vector<std::string>& environment) {
  return finish_process(start_process(program, arguments, folder, input_fd, file_size_limit, output_path, environment),
                        folder, limit_seconds);
}

}  // namespace test
