// The profile's cloud copy: one saved game "Profile.Data" of the platform's game services,
// holding the compact JSON {"obj": <record>} as ASCII bytes (non-ASCII characters as \u
// escapes). Unlike the local file it is not encrypted; its numbers are the masked CryptoInt
// objects all the same.
//
// Every step is logged with the texts below; a failure at any step hands back nothing, so
// the local profile stays. A saved game that cannot be opened or read (permissions, I/O, the
// network) may hold newer progress: the cloud write is then blocked for the rest of the run,
// with a log line. Answers come through the SDK's callbacks on the main thread.
#pragma once

#include <functional>
#include <optional>

#include "profile/ProfileData.h"

namespace ss {

class PimGooglePlayServiceHelper {
 public:
  static constexpr const char* kSavedGameName = "Profile.Data";
  // A profile record is a few kilobytes; a saved game over this is refused, its size logged.
  static constexpr size_t kMaxCloudRecordBytes = 1u << 20;

  // Set once the first sign-in attempt has answered, whatever the answer.
  static bool PlayServiceLoaded();
  // True once opening or reading the cloud record failed in this run: saves are skipped.
  static bool CloudWriteBlocked();

  // Activates the service with saved games and its debug log, and signs in (the player may
  // be asked once); `callback` gets whether the sign-in succeeded.
  static void Initialize(std::function<void(bool)> callback);
  // Reads the cloud record; `callback` gets it, or nothing (not signed in, a failed request,
  // an empty saved game, one over kMaxCloudRecordBytes, or a text that is not the record, or
  // nested deeper than json_io::kMaxDepth). Called exactly once per load
  // that the service answers.
  static void LoadProfile(std::function<void(std::optional<Pim::Profile::Data>)> callback);
  // Writes the record when a player is signed in. The live record (Profile::data()) is
  // written as it stands when the saved game has opened, later changes included; any other
  // record as it was at the call.
  static void SaveProfile(const Pim::Profile::Data& profileData);

  // The text of a cloud record, and the record of a cloud text (none, logged, when the text
  // is not JSON of {"obj": {...}}).
  static std::string ToCloudText(const Pim::Profile::Data& record);
  static std::optional<Pim::Profile::Data> FromCloudText(const std::string& text);
};

}  // namespace ss
