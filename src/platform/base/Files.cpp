#include "platform/base/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace ss::files {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

Result<std::string> ReadFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                             bool* overLimit) {
  if (overLimit) *overLimit = false;
  auto fail = [&](const std::string& why) { return Fail(file.string() + " " + why); };
  auto failed = [&] { return fail(std::string("could not be read: ") + std::strerror(errno)); };
  // Opened without waiting, so a FIFO with no writer cannot hold the caller; only a plain file
  // is read (a device would be read for ever, or as empty).
  Descriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  if (in.fd < 0) return failed();
  struct stat info {};
  if (::fstat(in.fd, &info) != 0) return failed();
  if (!S_ISREG(info.st_mode)) return fail("is not a plain file");
  const auto size = static_cast<std::uintmax_t>(info.st_size);
  auto tooLarge = [&](const std::string& why) {
    if (overLimit) *overLimit = true;
    return fail(why);
  };
  if (size > maxBytes)
    return tooLarge("is " + std::to_string(size) + " bytes, over the limit of " +
                    std::to_string(maxBytes));
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size));
  char buffer[1 << 16];
  for (;;) {
    ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return failed();
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes)
      return tooLarge("grew over the limit of " + std::to_string(maxBytes) +
                      " bytes while it was read");
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (!home.empty() && home.front() == '/') return home;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return found->pw_dir;
  return "/tmp/springshot-" + std::to_string(getuid());
}

std::string XdgFolder(const char* variable, const char* belowHome) {
  std::string value = Env(variable);
  if (!value.empty() && value.front() == '/') return value;
  return (std::filesystem::path(HomeFolder()) / belowHome).string();
}

std::string XdgDataHome() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string XdgCacheHome() {
  return XdgFolder("XDG_CACHE_HOME", ".cache");
}

}  // namespace ss::files
