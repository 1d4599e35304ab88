// SPDX-License-Identifier: MIT
#include "tools/import/read_apart.h"

#if defined(__EMSCRIPTEN__)

namespace import {

bool read_model_apart(const std::string& path, NormalsChoice normals, double smooth_angle,
                      mesh_writer::TriangleMesh& mesh, ModelChanges& changes, std::string& error) {
  return read_model(path, normals, smooth_angle, mesh, changes, error);
}

}  // namespace import

#else

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <type_traits>
#include <vector>

#include "tools/import/address_space.h"
#include "tools/import/settings.h"

namespace import {
namespace {

using mesh_writer::TriangleMesh;
using mesh_writer::Vec3;
using Face = std::array<int32_t, 3>;

static_assert(std::is_trivially_copyable_v<ModelChanges> && std::is_trivially_copyable_v<Vec3> &&
                  std::is_trivially_copyable_v<Face>,
              "sent through the pipe as bytes");

// What the reading process hands back, in this order: whether it read the
// model, the changes, the error's length and text, then the vertex count,
// whether there are normals, the face count, and the arrays.
struct Header {
  uint8_t read = 0;
  uint8_t has_normals = 0;
  ModelChanges changes;
  uint64_t error_bytes = 0;
  uint64_t vertices = 0;
  uint64_t faces = 0;
};

struct Limits {
  int64_t memory_bytes;
  int64_t seconds;
};

Limits limits_for(int64_t file_bytes) {
  return {kReadMemoryFloor + kReadMemoryPerFileByte * file_bytes + kReadStackBytes,
          kReadSecondsFloor + file_bytes / kReadBytesPerSecond};
}

bool write_all(int fd, const void* data, size_t bytes) {
  const char* next = static_cast<const char*>(data);
  while (bytes > 0) {
    const ssize_t written = write(fd, next, bytes);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    next += written;
    bytes -= size_t(written);
  }
  return true;
}

// The reading process's work, on a thread of its own with the large stack.
struct ReadJob {
  const std::string* path;
  NormalsChoice normals;
  double smooth_angle;
  int pipe;
  bool sent = false;
};

void* read_and_send(void* argument) {
  ReadJob& job = *static_cast<ReadJob*>(argument);
  TriangleMesh mesh;
  Header header;
  std::memset(static_cast<void*>(&header), 0, sizeof header);  // its padding too, which goes down the pipe
  std::string error;
  header.read = read_model(*job.path, job.normals, job.smooth_angle, mesh, header.changes, error);
  header.has_normals = !mesh.normals.empty();
  header.error_bytes = error.size();
  header.vertices = mesh.positions.size();
  header.faces = mesh.faces.size();
  job.sent = write_all(job.pipe, &header, sizeof header) && write_all(job.pipe, error.data(), error.size()) &&
             write_all(job.pipe, mesh.positions.data(), mesh.positions.size() * sizeof(Vec3)) &&
             write_all(job.pipe, mesh.normals.data(), mesh.normals.size() * sizeof(Vec3)) &&
             write_all(job.pipe, mesh.faces.data(), mesh.faces.size() * sizeof(Face));
  return nullptr;
}

void set_limit(int resource, rlim_t soft, rlim_t hard) {
  const rlimit limit{soft, hard};
  setrlimit(resource, &limit);
}

// The child: limits first, then the read, then out without running this
// process's exit steps (they are the parent's).
[[noreturn]] void run_reader(ReadJob job, const Limits& limits) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives blob-import
  const rlim_t space = rlim_t(address_space_now() + limits.memory_bytes);
  set_limit(RLIMIT_AS, space, space);
  set_limit(RLIMIT_CPU, rlim_t(limits.seconds), rlim_t(limits.seconds + 2));
  set_limit(RLIMIT_CORE, 0, 0);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, size_t(kReadStackBytes));
  pthread_t thread;
  if (pthread_create(&thread, &attributes, read_and_send, &job) != 0) {
    read_and_send(&job);  // on this thread's own stack, then
  } else {
    pthread_join(thread, nullptr);
  }
  _exit(job.sent ? 0 : 3);
}

// Everything the child sends until it closes the pipe; false when that
// takes more than `seconds` of waiting (a read stalled without using the
// processor, which its own limit would not end).
bool read_everything(int fd, int64_t seconds, std::string& bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buffer[1 << 16];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, int(std::min<int64_t>(left.count(), 60000)));
    if (polled < 0 && errno != EINTR) return true;
    if (polled <= 0) continue;
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return true;
    bytes.append(buffer, size_t(got));
  }
}

// The result as the child sent it; false when it is incomplete.
bool decode(const std::string& bytes, bool& read, TriangleMesh& mesh, ModelChanges& changes, std::string& error) {
  Header header;
  if (bytes.size() < sizeof header) return false;
  std::memcpy(&header, bytes.data(), sizeof header);
  const uint64_t rest = bytes.size() - sizeof header;
  if (header.vertices > uint64_t(kMaxCount) || header.faces > uint64_t(kMaxCount) || header.error_bytes > rest) {
    return false;
  }
  const uint64_t arrays = header.vertices * sizeof(Vec3) * (header.has_normals ? 2 : 1) + header.faces * sizeof(Face);
  if (rest != header.error_bytes + arrays) return false;
  const char* next = bytes.data() + sizeof header;
  error.assign(next, header.error_bytes);
  next += header.error_bytes;
  // Each array taken from the bytes, as many as the header says (an empty
  // vector has no storage to copy into).
  auto take = [&next](auto& items, uint64_t count) {
    items.resize(count);
    if (count > 0) std::memcpy(items.data(), next, count * sizeof items[0]);
    next += count * sizeof items[0];
  };
  take(mesh.positions, header.vertices);
  if (header.has_normals) take(mesh.normals, header.vertices);
  take(mesh.faces, header.faces);
  for (const Face& face : mesh.faces) {
    for (int32_t v : face) {
      if (v < 0 || uint64_t(v) >= header.vertices) return false;
    }
  }
  changes = header.changes;
  read = header.read != 0;
  return true;
}

std::string megabytes(int64_t bytes) { return std::to_string(bytes >> 20) + " MB"; }

// Why the reading process ended without handing the model back.
std::string death_reason(int status, const Limits& limits, bool in_time) {
  if (!in_time) return "it stalled for more than " + std::to_string(kReadWaitFactor * limits.seconds) + " s";
  if (WIFSIGNALED(status)) {
    const int signal_number = WTERMSIG(status);
    if (signal_number == SIGXCPU || signal_number == SIGKILL) {
      return "it took more than " + std::to_string(limits.seconds) + " s of processor time";
    }
    return std::string("the reader crashed (") + strsignal(signal_number) + ")";
  }
  return "the reader ran out of memory or failed (at most " + megabytes(limits.memory_bytes) +
         " for a file of this size)";
}

}  // namespace

bool read_model_apart(const std::string& path, NormalsChoice normals, double smooth_angle, TriangleMesh& mesh,
                      ModelChanges& changes, std::string& error) {
  struct stat info;
  const Limits limits = limits_for(stat(path.c_str(), &info) == 0 ? int64_t(info.st_size) : 0);
  int ends[2];
  if (pipe(ends) != 0) {
    error = std::string("cannot read the model: ") + std::strerror(errno);
    return false;
  }
  const pid_t child = fork();
  if (child < 0) {
    error = std::string("cannot read the model: ") + std::strerror(errno);
    close(ends[0]);
    close(ends[1]);
    return false;
  }
  if (child == 0) {
    close(ends[0]);
    run_reader(ReadJob{&path, normals, smooth_angle, ends[1]}, limits);
  }
  close(ends[1]);
  std::string bytes;
  const bool in_time = read_everything(ends[0], kReadWaitFactor * limits.seconds, bytes);
  close(ends[0]);
  if (!in_time) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  bool read = false;
  if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) || !decode(bytes, read, mesh, changes, error)) {
    mesh = TriangleMesh{};
    error = "cannot read the model: " + death_reason(status, limits, in_time);
    return false;
  }
  return read;
}

}  // namespace import

#endif
