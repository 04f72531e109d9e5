// A lock held on a folder for as long as the object lives: an advisory lock on the file
// ".lock" inside it. The kernel drops the lock when the holder dies, so a crash never leaves
// the folder locked.
#pragma once

#include <string>

namespace ss {

class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

  enum class Result { Locked, HeldElsewhere, Failed };

  // Takes the lock on `folder` without waiting. HeldElsewhere when another holder (another
  // process, or another FolderLock in this one) has it; Failed, with `error` set, when the
  // lock file cannot be opened or locked.
  Result Acquire(const std::string& folder, std::string& error);
  bool held() const { return fd_ >= 0; }
  void Release();

  static constexpr const char* kFileName = ".lock";

 private:
  int fd_ = -1;
};

}  // namespace ss
