// The plain preference store: ints, floats and texts under string keys, kept in SQLite in
// "prefs.db" of the data folder.
//
// Every set or delete is its own transaction, committed before the call returns (WAL journal,
// synchronous=FULL), so a crash never loses or half-writes a value. Reads come from an
// in-memory copy that is loaded once and written through. A key holds one type; reading it as
// another gives the caller's default.
//
// A database SQLite reports as corrupt or not a database is moved aside
// ("prefs.db.damaged-<time>", kept for inspection) and a fresh one is started. One that is
// read-only, cannot be opened or meets a full disk is kept as it is: its values are read when
// they can be, and the session runs on them in memory, with the reason logged. When nothing
// works, values live in memory for the session. Nothing is thrown.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>

#include "platform/base/Result.h"

namespace ss {

class Prefs {
 public:
  // An empty folder keeps values in memory only.
  explicit Prefs(const std::string& dataDir);
  // Values in memory only, on purpose (a run whose data folder is thrown away): nothing is
  // logged.
  static std::unique_ptr<Prefs> InMemory();
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  void SetInt(const std::string& key, int value);
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetFloat(const std::string& key, float value);
  float GetFloat(const std::string& key, float defaultValue = 0) const;
  void SetString(const std::string& key, const std::string& value);
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

  bool HasKey(const std::string& key) const;
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Folds the journal into the database file. Values are already durable without it.
  void Save();

  // False when values are kept in memory only (no usable database this session).
  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  using Value = std::variant<int, float, std::string>;
  struct Db;
  Prefs() = default;

  void Open();
  // Read-only: loads the values into memory and keeps no connection. `damaged` tells whether a
  // failure came from SQLite calling the file corrupt or not a database.
  Result<void> TryOpen(bool readOnly, bool& damaged);
  void Close();
  void MoveAside();
  void Store(const std::string& key, Value value);

  std::string path_;
  std::unordered_map<std::string, Value> values_;
  std::unique_ptr<Db> db_;
  bool writeFailing_ = false;
};

// The static facade over the current run's store.
class PlayerPrefs {
 public:
  // The store the facade works on from now (the Runtime names its own while it lives); returns
  // the one it replaces, which the Runtime names again as it ends.
  static Prefs* Use(Prefs* store);

  static void SetInt(const std::string& key, int value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
};

}  // namespace ss
