#include "storage/PlayerPrefsEx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <vector>

#include "platform/base/AtomicFile.h"
#include "platform/base/Event.h"
#include "platform/base/Files.h"
#include "platform/base/Log.h"
#include "platform/codec/Codec.h"
#include "platform/core/App.h"
#include "platform/core/Runtime.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/SaveHealth.h"
#include "storage/Core.h"
#include "storage/PlayerPrefsObjects.h"

namespace ss {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSaveError = "Can't save the file: ";
constexpr const char* kReadError = "Can't read file: ";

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

// The whole file, up to kMaxFileBytes; a larger one (also one that grows past it while it is
// read) sets `tooLarge` and gives nothing.
std::optional<Bytes> ReadWholeFile(const fs::path& file, std::string& error,
                                   bool* tooLarge = nullptr) {
  auto text = files::ReadFile(file, PlayerPrefsEx::kMaxFileBytes, tooLarge);
  if (!text) {
    error = text.error();
    return std::nullopt;
  }
  return Bytes(text->begin(), text->end());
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

// Whether decrypted bytes begin as this game's records do ("{\"obj\":", or "{\"" in the old
// format), allowing one damaged byte: a record damaged later on keeps its start, while bytes
// sealed under another key (or never sealed by this game) come out different from the first.
bool StartsLikeARecord(std::span<const std::uint8_t> plain, bool legacy) {
  const std::string_view start = legacy ? "{\"" : "{\"obj\":";
  const size_t n = std::min(plain.size(), start.size());
  size_t same = 0;
  for (size_t i = 0; i < n; ++i) same += plain[i] == static_cast<std::uint8_t>(start[i]);
  return n > 0 && same + (n > 2 ? 1 : 0) >= n;
}

// Whether a file of this name is one the storage writes: an object file, a copy of one kept
// aside ("<file>.ludex.damaged-...") or a write under way ("<file>.ludex.<pid>.tmp").
bool ObjectFileLike(const std::string& name) {
  return name.find(PlayerPrefsEx::kExtension) != std::string::npos;
}

// A folder an old object file's name may have made: its name is a piece of Base64 text.
bool LegacyFolderName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '=';
  });
}

// Deletes the object files in `folder` and, below it, in folders an old object file's name may
// have made (those are removed too once nothing else is left in them). Nothing else is
// touched: the folder may be one the player chose and keeps files of their own in. A failure
// on one entry does not stop the others.
void ClearObjectFiles(const fs::path& folder, int depth) {
  std::error_code ec;
  std::vector<fs::path> files, folders;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code statusError;
    const fs::file_type type = it->symlink_status(statusError).type();
    if (type == fs::file_type::directory) {
      if (depth > 0 && LegacyFolderName(name)) folders.push_back(it->path());
    } else if (type == fs::file_type::regular && ObjectFileLike(name)) {
      files.push_back(it->path());
    }
  }
  for (const auto& file : files) fs::remove(file, ec);
  for (const auto& sub : folders) {
    ClearObjectFiles(sub, depth - 1);
    fs::remove(sub, ec);  // only when it is empty now
  }
}

struct ClearState {
  Event<> cleared;
};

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
  WriteData(path, data);
}

bool PlayerPrefsEx::WriteData(const std::string& path, std::span<const std::uint8_t> data) {
  std::string error;
  auto file = DataFile(path, error);
  if (!file) {
    Log::Error(kSaveError + error);
    return false;
  }
  std::error_code ec;
  fs::path folder = file->parent_path();
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) {
      error = "cannot create the folder " + folder.string() + ": " + ec.message();
      Log::Error(kSaveError + error);
      SaveHealth::Failed(path, error);
      return false;
    }
  }
  if (!atomic_file::Write(*file, data, error)) {
    Log::Error(kSaveError + error);
    SaveHealth::Failed(path, error);
    return false;
  }
  SaveHealth::Saved(path);
  return true;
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
  // Only what the game wrote goes: the preference store, the lock (a new one would let a
  // second copy of the game in), the platform's device id and every file of the player's own
  // stay, also when both folders are one.
  const int kLegacyDepth = 8;
  ClearObjectFiles(App::persistentDataPath(), kLegacyDepth);
  if (App::temporaryCachePath() != App::persistentDataPath())
    ClearObjectFiles(App::temporaryCachePath(), 0);
  // The player chose to start over: the new records may now be written.
  Unwritten().keys.clear();
  Log::Info("Game data cleared in " + App::persistentDataPath());
  // The owners of other files and of records held in memory let go of them too, so the old
  // records are not written back.
  Runtime::Get().State<ClearState>().cleared.Invoke();
}

Event<>& PlayerPrefsEx::onDataCleared() {
  return Runtime::Get().State<ClearState>().cleared;
}

std::string PlayerPrefsEx::ObjectFileName(std::string_view key) {
  return EncryptName(key) + std::string(kExtension);
}

std::string PlayerPrefsEx::LastGoodFileName(std::string_view key) {
  return ObjectFileName(key) + std::string(kLastGoodSuffix);
}

void PlayerPrefsEx::SaveObjectText(const std::string& key, std::string_view json) {
  if (KeptUnwritten(key)) return;  // logged when the read failed
  Bytes sealed = Core::Encrypt(AsBytes(json));
  // The copy follows only a record that reached the disk, so it is always a whole record.
  if (WriteData(ObjectFileName(key), sealed)) WriteData(LastGoodFileName(key), sealed);
}

void PlayerPrefsEx::WarnUnreadable(const std::string& key, std::string_view why) {
  Log::Warning("Object file " + key + " cannot be read (" + std::string(why) + ")");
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

void PlayerPrefsEx::ReadObject(const std::string& key,
                               const std::function<bool(JsonView)>& accept) {
  // The file's bytes; none when it is absent. A record file that is there but cannot be read
  // marks the key as not to be written over (`guard`); an unreadable last good copy does not,
  // since the next save replaces it.
  auto read = [&](const std::string& name, bool guard, bool& failed) -> std::optional<Bytes> {
    std::string error;
    auto file = DataFile(name, error);
    if (!file) return std::nullopt;
    std::error_code ec;
    auto status = fs::symlink_status(*file, ec);
    if (ec || status.type() == fs::file_type::not_found) return std::nullopt;
    bool tooLarge = false;
    auto bytes = ReadWholeFile(*file, error, &tooLarge);
    if (tooLarge) {
      // No record is that large: it is not the game's. A record file is set aside so the next
      // save may write a fresh one; the copies after it are still tried.
      WarnUnreadable(key, error);
      if (guard) SetAside(key);
      return std::nullopt;
    }
    if (!bytes) {
      failed = guard;
      if (guard) {
        Unwritten().keys.insert(key);
        Log::Error("Object file " + key + " cannot be read (" + error +
                   "); the default is used and the file is not written over in this run");
      } else {
        Log::Warning("Object file " + key + ": its last good copy cannot be read (" + error + ")");
      }
    }
    return bytes;
  };
  // Why `bytes` do not give the record; empty when `accept` took it.
  auto use = [&](const Bytes& bytes, bool legacy) -> std::string {
    Bytes plain = Core::Decrypt(bytes);
    JsonDocument document;
    // The parser's message is not logged: it would quote the decrypted bytes.
    const json_io::ParseOutcome parsed = document.Parse(AsText(plain));
    if (parsed == json_io::ParseOutcome::TooDeep) return json_io::TooDeepText();
    if (parsed == json_io::ParseOutcome::NotJson)
      return StartsLikeARecord(plain, legacy)
                 ? "damaged: not JSON"
                 : "written under another key (another build's settings), or "
                   "not a file of this game";
    if (legacy) return accept(document.root()) ? "" : "damaged: not the expected record";
    JsonView obj = document.root().find("obj");
    if (!obj) return "damaged: no \"obj\" member";
    return accept(obj) ? "" : "damaged: not the expected record";
  };

  enum class Kind { Record, LastGood, Legacy };
  const struct {
    Kind kind;
    std::string name;
    const char* label;
  } files[] = {
      {Kind::Record, ObjectFileName(key), ""},
      {Kind::LastGood, LastGoodFileName(key), " (its last good copy)"},
      {Kind::Legacy, EncryptString(key) + std::string(kExtension), " (old format)"},
  };
  bool recordLost = false;  // the record file is damaged or empty
  bool anyBad = false;
  for (const auto& file : files) {
    bool failed = false;
    auto bytes = read(file.name, file.kind != Kind::LastGood, failed);
    if (failed) return;
    if (!bytes) continue;
    if (bytes->empty()) {
      // Writes never leave an empty file; a file system that lost the data may.
      if (file.kind != Kind::Legacy) {
        Log::Warning("Object file " + key + file.label + " is empty (0 bytes)");
        recordLost = recordLost || file.kind == Kind::Record;
      }
      continue;
    }
    std::string why = use(*bytes, file.kind == Kind::Legacy);
    if (why.empty()) {
      // An old-format file is read silently while no record file was ever written.
      if (file.kind == Kind::LastGood || (file.kind == Kind::Legacy && recordLost))
        Log::Warning("Object file " + key + (recordLost ? ":" : " is missing;") +
                     (file.kind == Kind::LastGood ? " its last good copy " : " its old file ") +
                     file.name + " is loaded");
      return;
    }
    anyBad = true;
    WarnUnreadable(key + file.label, why);
    if (file.kind == Kind::Record) {
      recordLost = true;
      SetAside(key);
    } else if (file.kind == Kind::Legacy) {
      SetAside(key);
    }
  }
  if (anyBad) Log::Warning("Object file " + key + ": the default is used");
}

}  // namespace ss
