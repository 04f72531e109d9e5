#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/prefs/SaveHealth.h"

namespace ss {

namespace fs = std::filesystem;

namespace {

// Stored in the "type" column; the value column keeps the matching SQLite storage class.
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };

bool Exec(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return true;
  error = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return false;
}

// Only a file SQLite itself calls corrupt or not a database is damaged. A read-only file, one
// that cannot be opened or a full disk say nothing against the values it holds.
bool IsDamaged(int rc) {
  return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
  return text;
}

}  // namespace

struct Prefs::Db {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;

  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (db) sqlite3_close(db);
  }
};

Prefs::Prefs(const std::string& dataDir) {
  if (dataDir.empty()) {
    Log::Warning("Preferences have no data folder: values are kept in memory for this session");
    return;
  }
  path_ = (fs::path(dataDir) / "prefs.db").string();
  Open();
}

std::unique_ptr<Prefs> Prefs::InMemory() {
  return std::unique_ptr<Prefs>(new Prefs());
}

Prefs::~Prefs() {
  Save();
  Close();
}

void Prefs::Open() {
  std::string error;
  bool damaged = false;
  std::error_code ec;
  const bool existed = fs::exists(fs::symlink_status(path_, ec));
  if (TryOpen(error, damaged, false)) return;
  Log::Error("Preferences database " + path_ + " could not be opened: " + error);
  if (damaged && fs::exists(path_, ec)) {
    MoveAside();
    if (!fs::exists(path_, ec) && TryOpen(error, damaged, false)) {
      Log::Info("Started a fresh preferences database at " + path_);
      return;
    }
    Log::Error("A fresh preferences database could not be made either: " + error);
  } else if (!damaged) {
    // The file stays as it is. An empty one this attempt made (a full disk) goes again.
    if (!existed && fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_ + suffix, ec);
    }
    std::string why = error;
    if (existed && TryOpen(error, damaged, true)) {
      Log::Error("Preferences will not be kept (" + why +
                 "): the stored values are read, and changes last only for this session");
      return;
    }
  }
  Log::Error("Preferences are kept in memory for this session");
}

bool Prefs::TryOpen(std::string& error, bool& damaged, bool readOnly) {
  Close();
  damaged = false;
  auto db = std::make_unique<Db>();
  // Read-only, the file is opened as immutable: no journal or lock file is needed beside it,
  // which a read-only folder could not hold.
  std::string uri = "file:" + path_ + (readOnly ? "?immutable=1" : "");
  int flags = SQLITE_OPEN_URI |
              (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(readOnly ? uri.c_str() : path_.c_str(), &db->db,
                           readOnly ? flags : flags & ~SQLITE_OPEN_URI, nullptr);
  auto fail = [&](int code, std::string text) {
    error = std::move(text);
    damaged = IsDamaged(code);
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc, db->db ? sqlite3_errmsg(db->db) : sqlite3_errstr(rc));
  sqlite3_extended_result_codes(db->db, 1);
  // Another copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(db->db, 2000);

  std::string step;
  if (!readOnly) {
    // Without flushes the setting comes first, so that even the switch to the journal skips
    // its flush.
    const bool flush = atomic_file::flushToDisk();
    if ((!flush && !Exec(db->db, "PRAGMA synchronous=OFF", step)) ||
        !Exec(db->db, "PRAGMA journal_mode=WAL", step) ||
        (flush && !Exec(db->db, "PRAGMA synchronous=FULL", step)))
      return fail(sqlite3_errcode(db->db), step);
    if (sqlite3_db_readonly(db->db, "main") == 1)
      return fail(SQLITE_READONLY, "the file is read-only");
  }

  {
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db->db, "PRAGMA quick_check", -1, &check, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK && (rc = sqlite3_step(check)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check, 0);
      verdict = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc, sqlite3_errmsg(db->db));
    if (verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + verdict);
  }

  if (!readOnly && !Exec(db->db,
                         "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                         "type INTEGER NOT NULL, value)",
                         step))
    return fail(sqlite3_errcode(db->db), step);

  std::unordered_map<std::string, Value> loaded;
  {
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db->db, "SELECT key, type, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db->db));
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      const unsigned char* keyText = sqlite3_column_text(select, 0);
      if (!keyText) continue;
      std::string key(reinterpret_cast<const char*>(keyText), sqlite3_column_bytes(select, 0));
      int type = sqlite3_column_int(select, 1);
      int storage = sqlite3_column_type(select, 2);
      if (type == kInt && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(select, 2);
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
          loaded[key] = static_cast<int>(v);
          continue;
        }
      } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        loaded[key] = static_cast<float>(sqlite3_column_double(select, 2));
        continue;
      } else if (type == kFloat && storage == SQLITE_NULL) {
        // SQLite stores NaN as NULL.
        loaded[key] = std::numeric_limits<float>::quiet_NaN();
        continue;
      } else if (type == kString && storage == SQLITE_TEXT) {
        loaded[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                                  sqlite3_column_bytes(select, 2));
        continue;
      }
      Log::Warning("Preference " + key + " has an unreadable stored value; it is ignored");
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return fail(rc, sqlite3_errmsg(db->db));
  }
  if (readOnly) {
    // What could be read serves this session from memory; nothing is written.
    values_ = std::move(loaded);
    return true;
  }

  if (sqlite3_prepare_v2(db->db,
                         "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                         &db->upsert, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db->db, "DELETE FROM prefs WHERE key = ?1", -1, &db->remove, nullptr) !=
          SQLITE_OK)
    return fail(sqlite3_errcode(db->db), sqlite3_errmsg(db->db));

  values_ = std::move(loaded);
  db_ = std::move(db);
  return true;
}

void Prefs::Close() {
  db_.reset();
}

void Prefs::MoveAside() {
  std::string target = path_ + ".damaged-" + Timestamp();
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec); ++n)
    target = path_ + ".damaged-" + Timestamp() + "-" + std::to_string(n);
  fs::rename(path_, target, ec);
  if (ec) {
    Log::Error("Damaged preferences database could not be moved aside: " + ec.message());
    return;
  }
  // The journal belongs to the damaged file: a fresh database must not replay it.
  if (fs::exists(path_ + "-wal", ec)) fs::rename(path_ + "-wal", target + "-wal", ec);
  fs::remove(path_ + "-shm", ec);
  Log::Error("Damaged preferences database kept as " + target);
}

void Prefs::Store(const std::string& key, Value value) {
  values_[key] = value;
  if (!db_) return;
  sqlite3_stmt* s = db_->upsert;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (auto* i = std::get_if<int>(&value)) {
    sqlite3_bind_int(s, 2, kInt);
    sqlite3_bind_int64(s, 3, *i);
  } else if (auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_int(s, 2, kFloat);
    sqlite3_bind_double(s, 3, *f);
  } else {
    const std::string& text = std::get<std::string>(value);
    sqlite3_bind_int(s, 2, kString);
    sqlite3_bind_text(s, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc == SQLITE_DONE) {
    if (writeFailing_) Log::Info("Preferences are written to disk again");
    writeFailing_ = false;
    if (!SaveHealth::allSaved()) SaveHealth::Saved("preference " + key);
  } else {
    SaveHealth::Failed("preference " + key, sqlite3_errmsg(db_->db));
    if (!writeFailing_) {
      // Once per failing stretch: a value set every frame must not flood the log.
      Log::Error("Preference " + key + " could not be written: " + sqlite3_errmsg(db_->db));
      writeFailing_ = true;
    }
  }
}

void Prefs::SetInt(const std::string& key, int value) {
  Store(key, value);
}
void Prefs::SetFloat(const std::string& key, float value) {
  Store(key, value);
}
void Prefs::SetString(const std::string& key, const std::string& value) {
  Store(key, value);
}

int Prefs::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  auto* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

bool Prefs::HasKey(const std::string& key) const {
  return values_.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (!db_) return;
  sqlite3_stmt* s = db_->remove;
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE)
    Log::Error("Preference " + key + " could not be deleted: " + sqlite3_errmsg(db_->db));
}

void Prefs::DeleteAll() {
  values_.clear();
  if (!db_) return;
  std::string error;
  if (!Exec(db_->db, "DELETE FROM prefs", error))
    Log::Error("Preferences could not be deleted: " + error);
}

void Prefs::Save() {
  if (!db_) return;
  int rc =
      sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // Busy means another connection is reading; the journal still holds every value safely.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
    Log::Warning(std::string("Preferences checkpoint failed: ") + sqlite3_errmsg(db_->db));
}

namespace {

Prefs* facadeStore = nullptr;

Prefs& Store() {
  assert(facadeStore && "no preference store: no Runtime is running");
  return *facadeStore;
}

}  // namespace

Prefs* PlayerPrefs::Use(Prefs* store) {
  std::swap(store, facadeStore);
  return store;
}

void PlayerPrefs::SetInt(const std::string& key, int value) {
  Store().SetInt(key, value);
}
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return Store().GetInt(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
  Store().SetFloat(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
  return Store().GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Store().SetString(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(const std::string& key) {
  return Store().HasKey(key);
}
void PlayerPrefs::DeleteKey(const std::string& key) {
  Store().DeleteKey(key);
}
void PlayerPrefs::DeleteAll() {
  Store().DeleteAll();
}
void PlayerPrefs::Save() {
  Store().Save();
}

}  // namespace ss
