/*
 * Takes a non-blocking flock on the lock file and ties it to one descriptor: fd_ is -1 or the open
 * file that carries the lock. Moving hands the descriptor over, so just one object closes it.
 */
#include "platform/base/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace ss {

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  Release();
}

FolderLock::Result FolderLock::Acquire(const std::string& folder, std::string& error) {
  // A lock already held is given up first, so after HeldElsewhere or Failed the object holds
  // nothing.
  Release();
  std::string path = (std::filesystem::path(folder) / kFileName).string();
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the lock.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot open " + path + ": " + std::strerror(errno);
    return Result::Failed;
  }
  // flock belongs to the open file, so a second open in this process conflicts as well.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    // Saved before close, which may change errno.
    int code = errno;
    ::close(fd);
    if (code == EWOULDBLOCK) return Result::HeldElsewhere;
    error = "cannot lock " + path + ": " + std::strerror(code);
    return Result::Failed;
  }
  fd_ = fd;
  return Result::Locked;
}

void FolderLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing drops the lock
  fd_ = -1;
}

}  // namespace ss
