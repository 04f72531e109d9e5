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
// Nothing here throws. A stored text that is not encrypted text is logged as a warning and read
// as the default. An object file that does not decrypt to JSON of the record (damaged, foreign,
// or written under another key) is logged as a warning, read as the default and moved aside to
// "<file>.damaged-<UTC time>", so the fresh record saved later never destroys it. An object
// file that is there but cannot be read (permission denied, an I/O error, a folder in its
// place) is logged once as an error, read as the default and never written over in this run:
// the progress it holds may be intact. Files are written aside and renamed over the old one, so
// a crash mid-save leaves the previous record readable. A path is relative to the data folder
// and never leaves it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/JsonFwd.h"
#include "storage/Bytes.h"

namespace ss {

class PlayerPrefsEx {
 public:
  static constexpr std::string_view kExtension = ".ludex";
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
  // Deletes every file and folder of the persistent data folder and the temporary cache folder,
  // going on past entries that cannot be deleted. The preference store stays, and so does the
  // platform's stored device id, as they would on a phone, where they live elsewhere.
  static void ClearData();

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
  // The JSON value to read the record from (the "obj" member, or a legacy file's whole
  // document); none when no file holds any bytes or (logged) it is not JSON of that shape.
  static std::optional<nlohmann::json> ReadObjectJson(const std::string& key);
  static void WarnUnreadable(const std::string& key, std::string_view why);
};

}  // namespace ss
