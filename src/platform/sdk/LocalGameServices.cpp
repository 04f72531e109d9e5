/*
 * Keeps saved games as files, one per player and name, and reports each outcome through a callback
 * handed to Answer. The calls build on each other: Activate stores the configuration, Authenticate
 * sets the signed-in flag, and open, read and commit pass through Check, which looks at both.
 * Opening reads no content; it returns metadata marked as open, which read and commit then demand.
 * No file stays open between calls, as each one derives the path again from the names.
 */
#include "platform/sdk/LocalGameServices.h"

#include <fmt/format.h>
#include <chrono>
#include <system_error>

#include "platform/base/AtomicFile.h"
#include "platform/base/Files.h"
#include "platform/base/Log.h"

namespace ss {

namespace fs = std::filesystem;

namespace {

constexpr const char* kServicesLogPrefix = "Game services: ";

// A leading dot is refused so that no name can become "." or "..", or a hidden file. "%" is not
// kept either, so an escaped name cannot collide with one that contains the same characters
// literally.
bool KeptAsIs(char c, bool first) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c == '-' || c == '_' || (c == '.' && !first);
}

// Milliseconds since the system clock's epoch, or 0 when the time cannot be read, as for a game
// that was never saved.
std::int64_t ModifiedMs(const fs::path& file) {
  std::error_code ec;
  auto time = fs::last_write_time(file, ec);
  if (ec) return 0;
#ifdef __EMSCRIPTEN__
  // The browser build's C++ library has no file_clock::to_sys; its file clock is the system's.
  auto system = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(time.time_since_epoch()));
#else
  auto system = std::chrono::file_clock::to_sys(time);
#endif
  return std::chrono::duration_cast<std::chrono::milliseconds>(system.time_since_epoch()).count();
}

// The whole file; an absent file is an empty saved game.
Result<std::vector<std::uint8_t>> ReadSavedGame(const fs::path& file) {
  std::error_code ec;
  // Only a clear "not there" counts as an empty game. If the lookup itself fails, the read goes
  // ahead, so the trouble is not mistaken for a new game.
  if (!fs::exists(file, ec) && !ec) return std::vector<std::uint8_t>();
  auto bytes = files::ReadFile(file, LocalGameServices::kMaxSavedGameBytes);
  if (!bytes) return Fail(bytes.error());
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace

LocalGameServices::LocalGameServices(Settings settings) : settings_(std::move(settings)) {
  // Reads settings_ because the parameter has been moved from. The folder is not created until the
  // first commit.
  folder_ = settings_.folder.empty() ? fs::path(DefaultFolder()) : fs::path(settings_.folder);
}

std::string LocalGameServices::DefaultFolder() {
  return (fs::path(files::XdgDataHome()) / "springshot-saved-games").string();
}

// Works byte by byte: "my save" becomes "my%20save" and "../a" becomes "%2E.%2Fa", a single path
// part.
std::string LocalGameServices::FileName(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (KeptAsIs(c, i == 0)) {
      out += c;
    } else {
      // char may be signed, and a negative value would index outside kHex. Byte 0xE9 gives 14 and
      // 9, so "%E9".
      auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

fs::path LocalGameServices::PathOf(const std::string& filename) const {
  // The extension is added after escaping, so player "p1" and game "slot 1" give
  // p1/slot%201.savedgame under the folder.
  return folder_ / FileName(settings_.player) / (FileName(filename) + kExtension);
}

void LocalGameServices::Debug(const std::string& text) const {
  if (config_.debugLog) Log::Info(kServicesLogPrefix + text);
}

void LocalGameServices::Activate(const GameServicesConfig& config) {
  // Stored before the Debug call below, which reads debugLog from it.
  config_ = config;
  active_ = true;
  Debug(std::string("active, saved games ") + (config.savedGames ? "on" : "off") + ", folder " +
        folder_.string());
}

void LocalGameServices::Authenticate(SignInInteractivity, SignInCallback callback) {
  SignInStatus status = SignInStatus::Success;
  if (!active_) {
    Log::Warning(fmt::format("{}sign-in before activation", kServicesLogPrefix));
    status = SignInStatus::InternalError;
  } else if (settings_.player.empty()) {
    Debug("no player is set up on this machine; the sign-in fails");
    status = SignInStatus::Failed;
  }
  // Set on every attempt, so a failed one also ends an earlier sign-in, and set before Answer so
  // that the callback sees the matching authenticated().
  signedIn_ = status == SignInStatus::Success;
  if (signedIn_) Debug("signed in as " + settings_.player);
  Answer([callback = std::move(callback), status] {
    if (callback) callback(status);
  });
}

// The order decides which status is reported when several things are wrong: sign-in first, then
// the configuration, then the arguments.
SavedGameRequestStatus LocalGameServices::Check(const std::string& filename, bool needsOpen,
                                                bool isOpen) const {
  if (!signedIn_) return SavedGameRequestStatus::AuthenticationError;
  if (!config_.savedGames) {
    Log::Warning(
        fmt::format("{}saved games are not enabled in the configuration", kServicesLogPrefix));
    return SavedGameRequestStatus::InternalError;
  }
  // isOpen comes from the caller's metadata; the service keeps no list of opened games.
  if (filename.empty() || (needsOpen && !isOpen)) return SavedGameRequestStatus::BadInputError;
  return SavedGameRequestStatus::Success;
}

// The data source and conflict strategy are ignored, since there is just one copy on disk. A game
// that was never saved opens successfully with time 0.
void LocalGameServices::OpenWithAutomaticConflictResolution(const std::string& filename, DataSource,
                                                            ConflictResolutionStrategy,
                                                            OpenCallback callback) {
  SavedGameMetadata metadata{filename, false, 0};
  SavedGameRequestStatus status = Check(filename, false, false);
  if (status == SavedGameRequestStatus::Success) {
    metadata.isOpen = true;
    metadata.lastModifiedMs = ModifiedMs(PathOf(filename));
    Debug("opened " + filename);
  }
  Answer([callback = std::move(callback), status, metadata] {
    if (callback) callback(status, metadata);
  });
}

// A game without a file succeeds with 0 bytes. The file is read during this call, so a commit made
// after the open is included.
void LocalGameServices::ReadBinaryData(const SavedGameMetadata& metadata, ReadCallback callback) {
  std::vector<std::uint8_t> data;
  SavedGameRequestStatus status = Check(metadata.filename, true, metadata.isOpen);
  if (status == SavedGameRequestStatus::Success) {
    auto read = ReadSavedGame(PathOf(metadata.filename));
    if (!read) {
      Log::Error(std::string(kServicesLogPrefix) + read.error());
      status = SavedGameRequestStatus::InternalError;
    } else {
      data = std::move(*read);
      Debug("read " + metadata.filename + ", " + std::to_string(data.size()) + " bytes");
    }
  }
  Answer([callback = std::move(callback), status, data = std::move(data)] {
    if (callback) callback(status, data);
  });
}

void LocalGameServices::CommitUpdate(const SavedGameMetadata& metadata,
                                     const SavedGameMetadataUpdate&, std::vector<std::uint8_t> data,
                                     CommitCallback callback) {
  // The copy keeps isOpen, so the returned metadata can serve for another commit.
  SavedGameMetadata written = metadata;
  SavedGameRequestStatus status = Check(metadata.filename, true, metadata.isOpen);
  if (status == SavedGameRequestStatus::Success) {
    fs::path file = PathOf(metadata.filename);
    std::error_code ec;
    // Folders that already exist are not an error, so this can run on every commit.
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    if (ec) {
      error = "cannot create the folder " + file.parent_path().string() + ": " + ec.message();
    } else if (atomic_file::Write(file, data, error)) {
      // Taken from the new file after the write; a failed commit returns the earlier time.
      written.lastModifiedMs = ModifiedMs(file);
      Debug("committed " + metadata.filename + ", " + std::to_string(data.size()) + " bytes to " +
            file.string());
    }
    // The status is decided by this text alone, so every failing step above has to fill it.
    if (!error.empty()) {
      Log::Error(fmt::format("{}cannot save {}: {}", kServicesLogPrefix, metadata.filename, error));
      status = SavedGameRequestStatus::InternalError;
    }
  }
  // Everything is captured by value, so the answer does not depend on this call's locals or the
  // caller's metadata still existing.
  Answer([callback = std::move(callback), status, written] {
    if (callback) callback(status, written);
  });
}

}  // namespace ss
