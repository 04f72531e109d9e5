// The encrypted stores: texts in the preference store, and whole records as object files in
// the persistent data folder. Both go through the cipher of Core, so they depend on the shipped
// key and salt.
//
// Encrypted text: the UTF-8 bytes through Core::Encrypt, as standard Base64 (RFC 4648, padded,
// no line breaks). A preference name is the encrypted text of the key with "+" -> "s",
// "/" -> "g", "=" -> "n", "." -> "x"; it is only ever computed and compared, never decoded.
//
// Object file "<EncryptName(key)>.ludex": Core::Encrypt of the UTF-8 compact JSON
// {"obj": <record>}. Files written by old versions, "<EncryptString(key)>.ludex" holding the
// bare record, are still read (never written); their name may hold "/", so such a file can lie
// in a sub-folder.
//
// After each successful save of an object file the same bytes are written to its last good copy
// "<file>.last-good", the copy read when the file itself is damaged or empty.
//
// Nothing here throws. A stored text that is not encrypted text is logged as a warning and read
// as the default. An object file that does not decrypt to JSON of the record is logged as a
// warning that tells a damaged file from one written under another key (another build's
// settings, or not a file of this game), moved aside to "<file>.damaged-<UTC time>" (so the
// fresh record saved later never destroys it), and its last good copy is read instead, or the
// default when that cannot be used either. A 0-byte object file is logged the same way. An
// object file that is there but cannot be read (permission denied, an I/O error, a folder in its
// place) is logged once as an error, read as the default and never written over in this run:
// the progress it holds may be intact. Files are written aside and renamed over the old one, so
// a crash mid-save leaves the previous record readable. A path is relative to the data folder
// and never leaves it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/Event.h"
#include "platform/core/JsonFwd.h"
#include "storage/Bytes.h"

namespace ss {

class JsonView;

class PlayerPrefsEx {
 public:
  static constexpr std::string_view kExtension = ".ludex";
  // Added to an object file's name for its last good copy.
  static constexpr std::string_view kLastGoodSuffix = ".last-good";
  // No record the game writes comes near this; a larger file is refused unread (an object
  // file over it is set aside like a damaged one).
  static constexpr size_t kMaxFileBytes = 4u << 20;

  static std::string EncryptString(std::string_view value);
  // The plain text; the empty text (with a warning) when `value` is not encrypted text.
  static std::string DecryptString(std::string_view value);
  // The plain text, or none when `value` is not valid Base64.
  static std::optional<std::string> TryDecryptString(std::string_view value);
  static std::string EncryptName(std::string_view value);
  // The name of the object file of key in the persistent data folder.
  static std::string ObjectFileName(std::string_view key);
  // The name of the last good copy of key's object file.
  static std::string LastGoodFileName(std::string_view key);

  static void SetString(const std::string& key, const std::string& value);
  // The stored text of key; `defaultValue` when nothing is stored, when the stored text is that
  // very text, or (with a warning) when it is not encrypted text.
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  // SetObject and GetObject are defined in PlayerPrefsObjects.h.
  template <class T>
  static void SetObject(const std::string& key, const T& value);
  // The stored record of key, or `defaultValue` when there is none or it cannot be read.
  // Members missing from the file keep T's constructor values.
  template <class T>
  static T GetObject(const std::string& key, T defaultValue = T{});

  // Moves the object file of key (or its legacy file when that is the one read) aside to
  // "<file>.damaged-<UTC time>"; the new name relative to the data folder, or none when there
  // is no such file or it cannot be moved (logged).
  static std::optional<std::string> SetAside(const std::string& key);
  // True once reading the object file of key failed other than by its absence: saves of key
  // are skipped for the rest of this run.
  static bool KeptUnwritten(const std::string& key);

  // Writes the file `path` (relative to the persistent data folder) whole, making its folder
  // when needed. A failure is logged ("Can't save the file: ...") and the old file is kept.
  static void SaveData(const std::string& path, std::span<const std::uint8_t> data);
  // The file's bytes; none when it is absent, or (logged: "Can't read file: ...") unreadable.
  static std::optional<Bytes> LoadData(const std::string& path);
  // Deletes the game's files in the persistent data folder and the temporary cache folder: the
  // object files with their kept-aside copies, here; other owners delete theirs when
  // onDataCleared is raised, at the end. Files the game did not write there stay, and so do the
  // preference store, the folder lock and the platform's stored device id (as they would on a
  // phone, where they live elsewhere). Goes on past entries that cannot be deleted.
  static void ClearData();
  // Raised by ClearData: owners of files in the two folders delete theirs, and owners of
  // records held in memory start them over, so that no old record is written back.
  static Event<>& onDataCleared();

 private:
  // What an object file holds: the record as the member "obj" (pointed to, not copied).
  template <class T>
  struct Wrapper {
    const T* obj;
    template <class V>
    void Fields(V& v) {
      v("obj", *obj);
    }
  };

  static void SaveObjectText(const std::string& key, std::string_view json);
  // Hands `accept` the JSON value to read the record from (the "obj" member, or a legacy file's
  // whole document) of the object file of key, else of its last good copy, else of its legacy
  // file, until `accept` takes one. Logs each file that holds bytes but not the record.
  static void ReadObject(const std::string& key, const std::function<bool(JsonView)>& accept);
  // SaveData's write; false (logged) when it failed.
  static bool WriteData(const std::string& path, std::span<const std::uint8_t> data);
  static void WarnUnreadable(const std::string& key, std::string_view why);
};

}  // namespace ss
