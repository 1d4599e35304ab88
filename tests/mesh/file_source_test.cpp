// SPDX-License-Identifier: MIT
// load_mesh on a pipe that a writer keeps filling: the reader takes the
// bytes only as far as the reading order goes, and its memory stays that of
// the mesh whatever follows. Each load runs in a child process, whose peak
// memory is its own.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_reader.h"

namespace {

const std::string kHeader = "xof 0302txt 0064\n\nHeader {\n 1;\n 0;\n 1;\n}\n\nMesh {\n";
const std::string kMesh = kHeader +
                          " 3;\n 0.5; 1.0; 2.0;,\n 3.0; 4.0; 5.0;,\n -1.5; 0.25; 1e1;;\n"
                          " 2;\n 3;0,1,2;,\n 3;2,1,0;;\n"
                          " MeshNormals {\n  3;\n  1.0;0.0;0.0;,\n  0.0;1.0;0.0;,\n  0.0;0.0;-1.0;;\n";

constexpr uint64_t kMiB = uint64_t{1} << 20;

struct PipeLoad {
  std::string output;  // what the reader wrote on standard output
  int32_t vertex_count = -1;
  int32_t face_count = -1;
  long peak_growth_kib = -1;  // the child's peak memory during the load
  uint64_t bytes_taken = 0;   // bytes the writer got into the pipe
};

std::string read_all(int fd) {
  std::string text;
  char block[4096];
  for (ssize_t n; (n = read(fd, block, sizeof block)) > 0;) text.append(block, size_t(n));
  return text;
}

// Writes `prefix`, then `fill` bytes of `filler` (or until the reader has
// gone), into a FIFO that a child process loads as its mesh file.
PipeLoad load_through_pipe(const std::string& prefix, char filler, uint64_t fill) {
  const char* fifo = "mesh_source.fifo";
  unlink(fifo);
  EXPECT_EQ(mkfifo(fifo, 0600), 0);
  int out[2], results[2];
  EXPECT_EQ(pipe(out), 0);
  EXPECT_EQ(pipe(results), 0);
  // The test's process has one thread here, so the child may go on to run
  // the reader (and allocate) without a lock held for ever by another one.
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(results[0]);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    mesh::Mesh m{};
    mesh::load_mesh(m, fifo);
    getrusage(RUSAGE_SELF, &after);
    char line[100];
    const int n =
        std::snprintf(line, sizeof line, "%d %d %ld", m.vertex_count, m.face_count, after.ru_maxrss - before.ru_maxrss);
    if (write(results[1], line, size_t(n)) != n) _exit(3);
    _exit(0);
  }
  close(out[1]);
  close(results[1]);

  PipeLoad load;
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  const int fd = open(fifo, O_WRONLY);
  EXPECT_GE(fd, 0);
  std::string block = prefix;
  for (uint64_t filled = 0; fd >= 0;) {
    ssize_t n = 0;
    while (!block.empty() && (n = write(fd, block.data(), block.size())) > 0) {
      load.bytes_taken += uint64_t(n);
      block.erase(0, size_t(n));
    }
    if (n < 0 || filled == fill) break;  // EPIPE: the reader has closed the file
    const uint64_t more = std::min<uint64_t>(fill - filled, kMiB);
    block.assign(size_t(more), filler);
    filled += more;
  }
  if (fd >= 0) close(fd);
  sigaction(SIGPIPE, &previous, nullptr);

  load.output = read_all(out[0]);
  const std::string line = read_all(results[0]);
  close(out[0]);
  close(results[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::sscanf(line.c_str(), "%d %d %ld", &load.vertex_count, &load.face_count, &load.peak_growth_kib);
  unlink(fifo);
  return load;
}

TEST(LoadMeshFromPipe, TakesOnlyWhatTheReaderReadsInBoundedMemory) {
  struct Case {
    const char* name;
    std::string prefix;
    char filler;
    uint64_t fill;
    std::string output;
    int32_t vertex_count, face_count;
    uint64_t needed;  // bytes the reader has to take
  };
  const Case cases[] = {
      {"zeros, as from /dev/zero", "", '\0', 64 * kMiB, "Invalid object!\n", 0, 0, 79},
      {"a mesh, then 64 MiB more", kMesh, 'N', 64 * kMiB, "", 3, 2, kMesh.size()},
      {"a bad face, then 64 MiB more", kHeader + "1;\n0;0;0;;\n1;\n4;0,0,0,0;;", '7', 64 * kMiB,
       "Only 3-point faces are allowed!\n\n", 1, 0, kHeader.size() + 25},
      // White space for ever where the count should be: the reading order
      // would follow it as long as it lasts; past 512 MiB it is refused.
      {"white space without end", kHeader, ' ', 513 * kMiB, "Unable to open mesh_source.fifo\n", 0, 0, 512 * kMiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PipeLoad load = load_through_pipe(c.prefix, c.filler, c.fill);
    EXPECT_EQ(load.output, c.output);
    EXPECT_EQ(load.vertex_count, c.vertex_count);
    EXPECT_EQ(load.face_count, c.face_count);
    EXPECT_GE(load.peak_growth_kib, 0);
    EXPECT_LT(load.peak_growth_kib, 4 * 1024) << "KiB";
    // Beyond what the reader needs: the pipe's own buffer and the rest of
    // the reader's last chunk.
    EXPECT_GE(load.bytes_taken, c.needed);
    EXPECT_LT(load.bytes_taken, c.needed + kMiB);
  }
}

}  // namespace
