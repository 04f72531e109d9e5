// Whole-file reads and the desktop's base folders, shared by every module that touches files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/base/Result.h"

namespace ss::files {

inline constexpr std::uintmax_t kNoLimit = std::numeric_limits<std::uintmax_t>::max();

// The whole file, byte for byte. Fails when it cannot be opened, is not a plain file (a FIFO
// or a device is refused without waiting on it), is larger than `maxBytes` or cannot be read
// to its end; the reason starts with the file's name ("/a/b is not a plain file"). `overLimit`,
// when given, tells whether the read failed for the limit (the file is too large, or grew past
// it while it was read).
Result<std::string> ReadFile(const std::filesystem::path& file, std::uintmax_t maxBytes = kNoLimit,
                             bool* overLimit = nullptr);

// The user's home folder: $HOME when it is absolute, else the password database's entry, else
// a folder of this user under /tmp.
std::string HomeFolder();

// An XDG base folder: $`variable` when it holds an absolute path (relative values are ignored,
// as the XDG rules ask), else `belowHome` under HomeFolder() (".local/share" for
// XDG_DATA_HOME, ".cache" for XDG_CACHE_HOME).
std::string XdgFolder(const char* variable, const char* belowHome);
// $XDG_DATA_HOME, else ~/.local/share.
std::string XdgDataHome();
// $XDG_CACHE_HOME, else ~/.cache.
std::string XdgCacheHome();

}  // namespace ss::files
