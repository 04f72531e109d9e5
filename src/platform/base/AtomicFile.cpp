/*
 * Replaces a file in one step, so a reader finds either the old content or the complete new one.
 * Write puts the data in an aside file in the same folder with WriteAside, then Commit renames it
 * over the target. A process that dies in between leaves its aside file behind; RemoveStaleAside
 * finds such files by the process id in their names. One process-wide flag decides whether both
 * steps also flush to disk.
 */
#include "platform/base/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

namespace ss::atomic_file {

namespace fs = std::filesystem;

namespace {

// Relaxed access is enough, as no other data is published through this flag.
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
  // For process 4242, save.dat becomes save.dat.4242.tmp. Staying in the same folder keeps the
  // rename within one file system. AsideOwner parses this form, so the two must change together.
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
    // A write may take only part of the data: if 4096 of 10000 bytes go through, the loop
    // continues with the other 5904. An interrupted call is repeated.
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
  // Some file systems report a failed write only on close, so this result counts too.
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
  // A bare file name has an empty parent path, which stands for the current folder.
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
  // A separate error code leaves the first failure's reason in error.
  std::error_code ec;
  fs::remove(aside, ec);
  return false;
}

namespace {

// The process id of an aside file's name, or 0 when the name is not one.
pid_t AsideOwner(const std::string& name) {
  constexpr std::string_view kTmp = ".tmp";
  if (name.size() <= kTmp.size() || !name.ends_with(kTmp)) return 0;
  const size_t end = name.size() - kTmp.size();
  size_t start = end;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  // In save.dat.4242.tmp the digits start at 9 and end at 13, giving 4242. At most nine digits fit
  // a 32-bit id, and something must stand before the dot, so .4242.tmp is rejected.
  if (start == end || end - start > 9 || start < 2 || name[start - 1] != '.') return 0;
  return static_cast<pid_t>(std::stol(name.substr(start, end - start)));
}

bool Running(pid_t pid) {
  // Signal 0 only tests whether the process exists. An error other than ESRCH, such as lacking
  // permission, counts as running, so the file is kept.
  return pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH;
}

void RemoveStale(const fs::path& folder, const fs::path& relative, int depth,
                 std::vector<std::string>& removed) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::error_code statusError;
    // Does not follow links, so a linked folder is never entered.
    const fs::file_type type = it->symlink_status(statusError).type();
    const std::string name = it->path().filename().string();
    if (type == fs::file_type::directory) {
      if (depth > 0) RemoveStale(it->path(), relative / name, depth - 1, removed);
      continue;
    }
    const pid_t owner = type == fs::file_type::regular ? AsideOwner(name) : 0;
    if (owner <= 0 || Running(owner)) continue;
    std::error_code removeError;
    if (fs::remove(it->path(), removeError)) removed.push_back((relative / name).string());
  }
}

}  // namespace

// Depth 0 looks in the folder itself, 1 also in its direct subfolders. Returned paths are relative
// to the folder, and one that cannot be opened gives an empty list.
std::vector<std::string> RemoveStaleAside(const fs::path& folder, int depth) {
  std::vector<std::string> removed;
  RemoveStale(folder, {}, depth, removed);
  return removed;
}

}  // namespace ss::atomic_file
