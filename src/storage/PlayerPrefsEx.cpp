#include "storage/PlayerPrefsEx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Codec.h"
#include "platform/core/FolderLock.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Runtime.h"
#include "storage/Core.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveError = "Can't save the file: ";
constexpr const char* kReadError = "Can't read file: ";

// The platform keeps its generated device id here when the machine has none (see App.h).
constexpr const char* kDeviceIdFile = "device-id";

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  return codec::Base64Encode(bytes);
}

std::optional<Bytes> Base64Decode(std::string_view text) {
  Bytes out(text.size() / 4 * 3);
  std::optional<size_t> length = codec::Base64Decode(text, out);
  if (!length) return std::nullopt;
  out.resize(*length);
  return out;
}

// The file `relative` names inside the data folder, or none (with the reason) when it would
// name the folder itself or a place outside it. Leading slashes are part of a name (an old
// object file's name may start with one), not a root.
std::optional<fs::path> DataFile(const std::string& relative, std::string& error) {
  size_t start = relative.find_first_not_of('/');
  fs::path inside = fs::path(start == std::string::npos ? std::string() : relative.substr(start))
                        .lexically_normal();
  if (inside.empty() || inside == "." || inside.filename().empty() || inside.is_absolute() ||
      *inside.begin() == "..") {
    error = "\"" + relative + "\" does not name a file inside the data folder";
    return std::nullopt;
  }
  return fs::path(App::persistentDataPath()) / inside;
}

std::string OverLimit(std::uint64_t size) {
  return std::to_string(size) + " bytes, over the limit of " +
         std::to_string(PlayerPrefsEx::kMaxFileBytes);
}

// The whole file, up to kMaxFileBytes; a larger one (also one that grows past it while it is
// read) sets `tooLarge` and gives nothing.
std::optional<Bytes> ReadWholeFile(const fs::path& file, std::string& error,
                                   bool* tooLarge = nullptr) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = file.string() + ": " + (S_ISDIR(info.st_mode) ? "is a folder" : "not a file");
    ::close(fd);
    return std::nullopt;
  }
  auto refuse = [&](std::uint64_t size) {
    error = file.string() + ": " + OverLimit(size);
    if (tooLarge) *tooLarge = true;
    ::close(fd);
    return std::nullopt;
  };
  if (static_cast<std::uint64_t>(info.st_size) > PlayerPrefsEx::kMaxFileBytes)
    return refuse(static_cast<std::uint64_t>(info.st_size));
  Bytes out(static_cast<size_t>(info.st_size));
  size_t have = 0;
  for (;;) {
    if (have > PlayerPrefsEx::kMaxFileBytes) return refuse(have);
    if (have == out.size()) out.resize(out.size() + 4096);  // the file grew meanwhile
    ssize_t n = ::read(fd, out.data() + have, out.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = file.string() + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  ::close(fd);
  out.resize(have);
  return out;
}

// Object files that could not be read in this run, with the reason: they are never written
// over, since the record they hold may be intact.
struct UnwrittenFiles {
  std::set<std::string> keys;
};

UnwrittenFiles& Unwritten() {
  return Runtime::Get().State<UnwrittenFiles>();
}

// "20261224T233700Z": the moment a damaged file was set aside, in UTC.
std::string UtcStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// Deletes the entries of `folder` (files first, then folders with their contents), except
// those `keep` holds on to. A failure on one entry does not stop the others.
template <class Keep>
void ClearFolder(const fs::path& folder, Keep keep) {
  std::error_code ec;
  std::vector<fs::path> files, folders;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    if (keep(it->path().filename().string())) continue;
    std::error_code statusError;
    if (it->symlink_status(statusError).type() == fs::file_type::directory)
      folders.push_back(it->path());
    else
      files.push_back(it->path());
  }
  for (const auto& file : files) fs::remove(file, ec);
  for (const auto& sub : folders) fs::remove_all(sub, ec);
}

}  // namespace

std::string PlayerPrefsEx::EncryptString(std::string_view value) {
  return Base64Encode(Core::Encrypt(AsBytes(value)));
}

std::optional<std::string> PlayerPrefsEx::TryDecryptString(std::string_view value) {
  auto bytes = Base64Decode(value);
  if (!bytes) return std::nullopt;
  Bytes plain = Core::Decrypt(*bytes);
  return std::string(AsText(plain));
}

std::string PlayerPrefsEx::DecryptString(std::string_view value) {
  auto plain = TryDecryptString(value);
  if (!plain) {
    Log::Warning("Not an encrypted text (Base64 expected); read as empty");
    return {};
  }
  return std::move(*plain);
}

std::string PlayerPrefsEx::EncryptName(std::string_view value) {
  std::string name = EncryptString(value);
  for (char& c : name) {
    switch (c) {
      case '+':
        c = 's';
        break;
      case '/':
        c = 'g';
        break;
      case '=':
        c = 'n';
        break;
      case '.':
        c = 'x';
        break;
      default:
        break;
    }
  }
  return name;
}

void PlayerPrefsEx::SetString(const std::string& key, const std::string& value) {
  PlayerPrefs::SetString(EncryptName(key), EncryptString(value));
}

std::string PlayerPrefsEx::GetString(const std::string& key, const std::string& defaultValue) {
  std::string stored = PlayerPrefs::GetString(EncryptName(key), defaultValue);
  if (stored == defaultValue) return stored;
  auto plain = TryDecryptString(stored);
  if (!plain) {
    Log::Warning("Encrypted preference " + key +
                 " does not hold encrypted text; the default is used");
    return defaultValue;
  }
  return std::move(*plain);
}

void PlayerPrefsEx::SaveData(const std::string& path, std::span<const std::uint8_t> data) {
  std::string error;
  auto file = DataFile(path, error);
  if (!file) {
    Log::Error(kSaveError + error);
    return;
  }
  std::error_code ec;
  fs::path folder = file->parent_path();
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      Log::Error(kSaveError + std::string("cannot create the folder ") + folder.string() + ": " +
                 ec.message());
      return;
    }
  }
  if (!atomic_file::Write(*file, data, error)) Log::Error(kSaveError + error);
}

std::optional<Bytes> PlayerPrefsEx::LoadData(const std::string& path) {
  std::string error;
  auto file = DataFile(path, error);
  if (!file) {
    Log::Error(kReadError + error);
    return std::nullopt;
  }
  std::error_code ec;
  if (!fs::exists(*file, ec)) return std::nullopt;
  auto bytes = ReadWholeFile(*file, error);
  if (!bytes) Log::Error(kReadError + error);
  return bytes;
}

void PlayerPrefsEx::ClearData() {
  std::string prefsFile = fs::path(Runtime::Get().prefs().path()).filename().string();
  ClearFolder(App::persistentDataPath(), [&](const std::string& name) {
    // The store's database with its journal files and any damaged copies kept aside.
    // The lock file too: a new one would let a second copy of the game in.
    return (!prefsFile.empty() && name.starts_with(prefsFile)) || name == kDeviceIdFile ||
           name == FolderLock::kFileName;
  });
  ClearFolder(App::temporaryCachePath(), [](const std::string&) { return false; });
  // The player chose to start over: the new records may now be written.
  Unwritten().keys.clear();
}

std::string PlayerPrefsEx::ObjectFileName(std::string_view key) {
  return EncryptName(key) + std::string(kExtension);
}

void PlayerPrefsEx::SaveObjectText(const std::string& key, std::string_view json) {
  if (KeptUnwritten(key)) return;  // logged when the read failed
  SaveData(ObjectFileName(key), Core::Encrypt(AsBytes(json)));
}

void PlayerPrefsEx::WarnUnreadable(const std::string& key, std::string_view why) {
  Log::Warning("Object file " + key + " cannot be read (" + std::string(why) +
               "); the default is used");
}

bool PlayerPrefsEx::KeptUnwritten(const std::string& key) {
  return Unwritten().keys.contains(key);
}

std::optional<std::string> PlayerPrefsEx::SetAside(const std::string& key) {
  std::string error;
  std::error_code ec;
  for (const std::string& name :
       {ObjectFileName(key), EncryptString(key) + std::string(kExtension)}) {
    auto file = DataFile(name, error);
    if (!file || !fs::is_regular_file(*file, ec) || fs::file_size(*file, ec) == 0) continue;
    std::string stamp = UtcStamp();
    fs::path aside = *file;
    aside += ".damaged-" + stamp;
    // Two damaged files in one second each keep a name of their own.
    for (int n = 2; fs::exists(aside, ec); ++n) {
      aside = *file;
      aside += ".damaged-" + stamp + "-" + std::to_string(n);
    }
    fs::rename(*file, aside, ec);
    if (ec) {
      // Left where it is, so no fresh record may replace it in this run either.
      Unwritten().keys.insert(key);
      Log::Error("Object file " + key + " is damaged and cannot be moved aside (" + ec.message() +
                 "); it is not written over in this run");
      return std::nullopt;
    }
    std::string moved = fs::relative(aside, App::persistentDataPath(), ec).string();
    Log::Warning("Object file " + key + " is kept aside as " + moved);
    return moved;
  }
  return std::nullopt;
}

std::optional<nlohmann::json> PlayerPrefsEx::ReadObjectJson(const std::string& key) {
  // The file's bytes; none when it is absent or empty. A file that is there but cannot be read
  // marks the key as not to be written over.
  auto read = [&](const std::string& name, bool& failed) -> std::optional<Bytes> {
    std::string error;
    auto file = DataFile(name, error);
    if (!file) return std::nullopt;
    std::error_code ec;
    auto status = fs::symlink_status(*file, ec);
    if (ec || status.type() == fs::file_type::not_found) return std::nullopt;
    bool tooLarge = false;
    auto bytes = ReadWholeFile(*file, error, &tooLarge);
    if (tooLarge) {
      // No record is that large: it is not the game's, and set aside so the next save may
      // write a fresh one.
      failed = true;
      WarnUnreadable(key, error);
      SetAside(key);
      return std::nullopt;
    }
    if (!bytes) {
      failed = true;
      Unwritten().keys.insert(key);
      Log::Error("Object file " + key + " cannot be read (" + error +
                 "); the default is used and the file is not written over in this run");
    }
    return bytes;
  };
  bool failed = false;
  bool legacy = false;
  auto bytes = read(ObjectFileName(key), failed);
  if (failed) return std::nullopt;
  if (!bytes || bytes->empty()) {
    legacy = true;
    bytes = read(EncryptString(key) + std::string(kExtension), failed);
    if (failed || !bytes || bytes->empty()) return std::nullopt;
  }
  Bytes plain = Core::Decrypt(*bytes);
  nlohmann::json document;
  // The parser's message is not logged: it would quote the decrypted bytes.
  const json_io::ParseOutcome parsed = json_io::ParseLimited(AsText(plain), document);
  if (parsed == json_io::ParseOutcome::TooDeep) {
    WarnUnreadable(key, json_io::TooDeepText());
    SetAside(key);
    return std::nullopt;
  }
  if (parsed == json_io::ParseOutcome::NotJson) {
    WarnUnreadable(key, "not JSON: damaged, or written under another key");
    SetAside(key);
    return std::nullopt;
  }
  if (legacy) return document;
  auto obj = document.is_object() ? document.find("obj") : document.end();
  if (obj == document.end()) {
    WarnUnreadable(key, "no \"obj\" member");
    SetAside(key);
    return std::nullopt;
  }
  return std::move(*obj);
}

}  // namespace ss
