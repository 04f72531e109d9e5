#include "platform/prefs/Prefs.h"

#include <sqlite3.h>

#include <cassert>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/base/Result.h"
#include "platform/prefs/SaveHealth.h"

namespace ss {

namespace fs = std::filesystem;

namespace {

// Stored in the "type" column; the value column keeps the matching SQLite storage class.
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };

// SQLite's handles, given back when they go out of scope, so that no path out of opening the
// database leaves a statement unfinalized (which would keep the connection, and its file, open).
struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

Result<void> Exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return Ok();
  std::string error = std::string(sql) + ": " + (message ? message : sqlite3_errstr(rc));
  sqlite3_free(message);
  return Fail(std::move(error));
}

Result<Statement> Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return Fail(sqlite3_errmsg(db));
  }
  return Statement(statement);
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

// The journal and how hard each commit is flushed.
Result<void> UseJournal(sqlite3* db) {
  // Without flushes the setting comes first, so that even the switch to the journal skips its
  // flush.
  const bool flush = atomic_file::flushToDisk();
  if (auto off = flush ? Ok() : Exec(db, "PRAGMA synchronous=OFF"); !off) return off;
  if (auto wal = Exec(db, "PRAGMA journal_mode=WAL"); !wal) return wal;
  return flush ? Exec(db, "PRAGMA synchronous=FULL") : Ok();
}

// SQLite's own verdict on the file: "ok", or what it found wrong.
Result<std::string> QuickCheck(sqlite3* db) {
  auto check = Prepare(db, "PRAGMA quick_check");
  if (!check) return Fail(check.error());
  if (sqlite3_step(check->get()) != SQLITE_ROW) return Fail(sqlite3_errmsg(db));
  const unsigned char* text = sqlite3_column_text(check->get(), 0);
  return std::string(text ? reinterpret_cast<const char*>(text) : "");
}

// The same variant as Prefs::Value.
using StoredValue = std::variant<int, float, std::string>;
using StoredValues = std::unordered_map<std::string, StoredValue>;

// One row's value, when its type and storage class agree.
std::optional<StoredValue> ReadValue(sqlite3_stmt* row) {
  const int type = sqlite3_column_int(row, 1);
  const int storage = sqlite3_column_type(row, 2);
  if (type == kInt && storage == SQLITE_INTEGER) {
    sqlite3_int64 v = sqlite3_column_int64(row, 2);
    if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
      return static_cast<int>(v);
  } else if (type == kFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
    return static_cast<float>(sqlite3_column_double(row, 2));
  } else if (type == kFloat && storage == SQLITE_NULL) {
    // SQLite stores NaN as NULL.
    return std::numeric_limits<float>::quiet_NaN();
  } else if (type == kString && storage == SQLITE_TEXT) {
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                       sqlite3_column_bytes(row, 2));
  }
  return std::nullopt;
}

// Every stored value; one that cannot be read is logged and left out.
Result<StoredValues> ReadValues(sqlite3* db) {
  auto select = Prepare(db, "SELECT key, type, value FROM prefs");
  if (!select) return Fail(select.error());
  StoredValues loaded;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(select->get())) == SQLITE_ROW) {
    const unsigned char* keyText = sqlite3_column_text(select->get(), 0);
    if (!keyText) continue;
    std::string key(reinterpret_cast<const char*>(keyText), sqlite3_column_bytes(select->get(), 0));
    if (auto value = ReadValue(select->get()))
      loaded[key] = std::move(*value);
    else
      Log::Warning("Preference " + key + " has an unreadable stored value; it is ignored");
  }
  if (rc != SQLITE_DONE) return Fail(sqlite3_errmsg(db));
  return loaded;
}

}  // namespace

// The statements go before the connection they belong to (members end in reverse order).
struct Prefs::Db {
  Connection db;
  Statement upsert;
  Statement remove;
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
  bool damaged = false;
  std::error_code ec;
  const bool existed = fs::exists(fs::symlink_status(path_, ec));
  Result<void> opened = TryOpen(false, damaged);
  if (opened) return;
  Log::Error("Preferences database " + path_ + " could not be opened: " + opened.error());
  if (damaged && fs::exists(path_, ec)) {
    MoveAside();
    if (!fs::exists(path_, ec) && (opened = TryOpen(false, damaged))) {
      Log::Info("Started a fresh preferences database at " + path_);
      return;
    }
    Log::Error("A fresh preferences database could not be made either: " + opened.error());
  } else if (!damaged) {
    // The file stays as it is. An empty one this attempt made (a full disk) goes again.
    if (!existed && fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0) {
      for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_ + suffix, ec);
    }
    if (existed && TryOpen(true, damaged)) {
      Log::Error("Preferences will not be kept (" + opened.error() +
                 "): the stored values are read, and changes last only for this session");
      return;
    }
  }
  Log::Error("Preferences are kept in memory for this session");
}

Result<void> Prefs::TryOpen(bool readOnly, bool& damaged) {
  Close();
  damaged = false;
  auto fail = [&](int code, std::string reason) {
    damaged = IsDamaged(code);
    return Fail(std::move(reason));
  };
  // Read-only, the file is opened as immutable: no journal or lock file is needed beside it,
  // which a read-only folder could not hold.
  std::string uri = "file:" + path_ + (readOnly ? "?immutable=1" : "");
  int flags = SQLITE_OPEN_URI |
              (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(readOnly ? uri.c_str() : path_.c_str(), &handle,
                                 readOnly ? flags : flags & ~SQLITE_OPEN_URI, nullptr);
  auto db = std::make_unique<Db>();
  db->db.reset(handle);  // a handle comes back even when opening fails, and is closed with db
  if (rc != SQLITE_OK) return fail(rc, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
  // A step SQLite refused on this connection: its code tells whether the file is damaged.
  auto refused = [&](const std::string& reason) { return fail(sqlite3_errcode(handle), reason); };
  sqlite3_extended_result_codes(handle, 1);
  // Another copy of the game may hold the file for a moment.
  sqlite3_busy_timeout(handle, 2000);

  if (!readOnly) {
    if (auto journal = UseJournal(handle); !journal) return refused(journal.error());
    if (sqlite3_db_readonly(handle, "main") == 1)
      return fail(SQLITE_READONLY, "the file is read-only");
  }
  auto verdict = QuickCheck(handle);
  if (!verdict) return refused(verdict.error());
  if (*verdict != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + *verdict);
  if (!readOnly) {
    auto table = Exec(handle,
                      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                      "type INTEGER NOT NULL, value)");
    if (!table) return refused(table.error());
  }
  auto loaded = ReadValues(handle);
  if (!loaded) return refused(loaded.error());
  if (readOnly) {
    // What could be read serves this session from memory; nothing is written.
    values_ = std::move(*loaded);
    return Ok();
  }

  auto upsert =
      Prepare(handle, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
  if (!upsert) return refused(upsert.error());
  auto remove = Prepare(handle, "DELETE FROM prefs WHERE key = ?1");
  if (!remove) return refused(remove.error());
  db->upsert = std::move(*upsert);
  db->remove = std::move(*remove);
  values_ = std::move(*loaded);
  db_ = std::move(db);
  return Ok();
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
  sqlite3_stmt* s = db_->upsert.get();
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
    SaveHealth::Failed("preference " + key, sqlite3_errmsg(db_->db.get()));
    if (!writeFailing_) {
      // Once per failing stretch: a value set every frame must not flood the log.
      Log::Error("Preference " + key + " could not be written: " + sqlite3_errmsg(db_->db.get()));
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
  sqlite3_stmt* s = db_->remove.get();
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  sqlite3_clear_bindings(s);
  if (rc != SQLITE_DONE)
    Log::Error("Preference " + key + " could not be deleted: " + sqlite3_errmsg(db_->db.get()));
}

void Prefs::DeleteAll() {
  values_.clear();
  if (!db_) return;
  if (auto deleted = Exec(db_->db.get(), "DELETE FROM prefs"); !deleted)
    Log::Error("Preferences could not be deleted: " + deleted.error());
}

void Prefs::Save() {
  if (!db_) return;
  int rc = sqlite3_wal_checkpoint_v2(db_->db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                     nullptr);
  // Busy means another connection is reading; the journal still holds every value safely.
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
    Log::Warning(std::string("Preferences checkpoint failed: ") + sqlite3_errmsg(db_->db.get()));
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
