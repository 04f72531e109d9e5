#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace ss::atomic_file {

namespace fs = std::filesystem;

namespace {

std::atomic<bool> gFlush{true};

std::string Describe(const char* what, int code, const fs::path& path) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(code);
}

}  // namespace

void SetFlushToDisk(bool flush) {
  gFlush.store(flush, std::memory_order_relaxed);
}

bool flushToDisk() {
  return gFlush.load(std::memory_order_relaxed);
}

fs::path AsidePath(const fs::path& file) {
  // The process id keeps two copies of the game from writing the same aside file.
  fs::path aside = file;
  aside += "." + std::to_string(::getpid()) + ".tmp";
  return aside;
}

bool WriteAside(const fs::path& aside, std::span<const std::uint8_t> data, std::string& error) {
  int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Describe("cannot create", errno, aside);
    return false;
  }
  const std::uint8_t* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Describe("cannot write", errno, aside);
      ::close(fd);
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The content must be on the disk before the rename makes it the file.
  if (flushToDisk() && ::fsync(fd) != 0) {
    error = Describe("cannot flush", errno, aside);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = Describe("cannot close", errno, aside);
    return false;
  }
  return true;
}

bool Commit(const fs::path& aside, const fs::path& file, std::string& error) {
  std::error_code ec;
  fs::rename(aside, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    return false;
  }
  // Makes the rename itself durable; a folder that cannot be opened or flushed still holds the
  // complete file, so that is not a failure of the write.
  if (!flushToDisk()) return true;
  fs::path folder = file.parent_path();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool Write(const fs::path& file, std::span<const std::uint8_t> data, std::string& error) {
  fs::path aside = AsidePath(file);
  if (WriteAside(aside, data, error) && Commit(aside, file, error)) return true;
  std::error_code ec;
  fs::remove(aside, ec);
  return false;
}

}  // namespace ss::atomic_file
